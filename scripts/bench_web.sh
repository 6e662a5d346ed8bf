#!/usr/bin/env bash
# Frames of main_room, natively (release build) and as WebAssembly under Node, measured in
# the same run on the same scene (tests/web/frame_bench.cpp): the steady clock, the frames of
# a minute flip, a warm full repaint (art already shaded) and a cold one (texture cache
# emptied). Prints both and their ratios; with --check it fails when the steady frame costs
# more than 1.3 times the native one or a flip frame more than 1.5 times.
#   scripts/bench_web.sh [--check] [--frames N] [--repaints N] [--repeats N]
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --frames|--repaints|--repeats) args+=("$1" "$2"); shift ;;
    *) echo "bench_web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

cmake --preset release >/dev/null
cmake --build --preset release --target quorvane_frame_bench -j "$(nproc)" >/dev/null
./scripts/build_web.sh --bench >/dev/null

# Native and web take turns, so that a busy spell of the machine falls on both.
native_runs=()
web_runs=()
for _ in 1 2; do
  native_runs+=("$(build/release/bin/quorvane_frame_bench "${args[@]}" 2>/dev/null)")
  # Emscripten 3.1.6's Node loader predates Node's own fetch and must not see it.
  web_runs+=("$(node --no-experimental-fetch build/web/bench_web.js "${args[@]}" 2>/dev/null)")
done
best_of() {
  node -e '
    const runs = process.argv.slice(1).map((r) => JSON.parse(r));
    const best = { ...runs[0] };
    for (const k of ["start_us", "steady_us_per_frame", "flip_us_per_frame", "repaint_us_per_frame", "cold_repaint_us_per_frame"])
      best[k] = Math.min(...runs.map((r) => r[k]));
    console.log(JSON.stringify(best));
  ' "$@"
}
native=$(best_of "${native_runs[@]}")
web=$(best_of "${web_runs[@]}")
echo "native: $native"
echo "web:    $web"
node -e '
  const [n, w, check] = [JSON.parse(process.argv[1]), JSON.parse(process.argv[2]), process.argv[3] === "1"];
  // Bars: the steady frame and the flip; the repaints are shown for what they cost.
  const rows = [["steady frame", "steady_us_per_frame", 1.3], ["flip frame", "flip_us_per_frame", 1.5],
                ["warm repaint", "repaint_us_per_frame", 0], ["cold repaint", "cold_repaint_us_per_frame", 0]];
  let over = false;
  for (const [name, k, bar] of rows) {
    const r = w[k] / n[k];
    const fails = bar > 0 && r > bar;
    over = over || fails;
    console.log(`${name.padEnd(13)} native ${n[k].toFixed(1).padStart(9)} us  web ${w[k].toFixed(1).padStart(9)} us  ratio ${r.toFixed(2)}${bar > 0 ? `  (bar ${bar})` : ""}${fails ? "  over" : ""}`);
  }
  if (check && over) process.exit(1);
' "$native" "$web" "$check"
