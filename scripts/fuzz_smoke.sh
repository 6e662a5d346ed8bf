#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz with Clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build/fuzz and runs each from its seed corpus: about one
# minute in all. FUZZ_SECONDS sets each harness's share (default 8); new inputs the runs find
# collect in build/fuzz/corpus/, the seeds in the tree stay as they are. A crash leaves its
# input in build/fuzz/ and fails the script.
#   ./scripts/fuzz_smoke.sh [HARNESS...]     (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "fuzz_smoke: needs clang++ with libFuzzer (Debian: apt-get install clang)" >&2
  exit 2
fi
seconds=${FUZZ_SECONDS:-8}
jobs=${JOBS:-6}
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(ini base64 tzif posix_rule startup headless png)

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF \
  -DQV_BUILD_DESKTOP=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"

failed=0
for h in "${harnesses[@]}"; do
  corpus=build/fuzz/corpus/$h
  mkdir -p "$corpus"
  log=build/fuzz/$h.log
  if (cd build/fuzz && ./bin/qv_fuzz_"$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "corpus/$h" "../../tests/fuzz/corpus/$h" >"$h.log" 2>&1); then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $h: ok, $runs runs in ${seconds}s"
  else
    echo "fuzz $h: FAILED (log: $log)" >&2
    grep -E 'ERROR|SUMMARY|property broken|Test unit written' "$log" | head -20 >&2 || tail -30 "$log" >&2
    failed=1
  fi
done
exit $failed
