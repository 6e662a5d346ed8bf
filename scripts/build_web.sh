#!/usr/bin/env bash
# Builds the web app with Emscripten into build/web/dist: index.html, quorvane.{js,wasm,data}
# (the .data holds fonts and language files), manifest, icon, the service worker sw.js, and
# .gz and .br copies. With --bench also the Node frame benchmark build/web/bench_web.js,
# with --raster-tests the raster kernels' tests for Node, build/web/raster_tests_web.js.
# Prints the sizes; fails when quorvane.js and quorvane.wasm together reach 1.5 MB.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(quorvane_web_dist)
for arg in "$@"; do
  case "$arg" in
    --bench) targets+=(quorvane_bench_web) ;;
    --raster-tests) targets+=(quorvane_raster_tests_web) ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build_web.sh: unknown option $arg (try --help)" >&2; exit 2 ;;
  esac
done

# Debian's Emscripten finds its Node modules only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
if ! command -v emcmake >/dev/null; then
  echo "build_web.sh: Emscripten is missing (Debian: apt-get install emscripten, or run scripts/setup.sh)" >&2
  exit 1
fi

generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
# The toolchain searches only Emscripten's sysroot; stb is header-only, so Debian's serves.
emcmake cmake -S . -B build/web "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DSTB_INCLUDE_DIR=/usr/include/stb \
  -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF -DQV_BUILD_DESKTOP=OFF >/dev/null
cmake --build build/web --target "${targets[@]}" -j "${QV_JOBS:-$(nproc)}"

dist=build/web/dist
js=$(stat -c %s "$dist/quorvane.js")
wasm=$(stat -c %s "$dist/quorvane.wasm")
data=$(stat -c %s "$dist/quorvane.data")
limit=$((1536 * 1024))
printf 'web build: %s\n  quorvane.js   %8d bytes\n  quorvane.wasm %8d bytes\n  js + wasm     %8d bytes (limit %d)\n  quorvane.data %8d bytes (fonts and language files)\n' \
  "$dist" "$js" "$wasm" "$((js + wasm))" "$limit" "$data"
if [ $((js + wasm)) -ge "$limit" ]; then
  echo "build_web.sh: quorvane.js + quorvane.wasm is over 1.5 MB" >&2
  exit 1
fi
