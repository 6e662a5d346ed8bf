#!/usr/bin/env bash
# The raster kernels' tests as the web build compiles them (SIMD128), under Node: builds
# them in the web tree (incrementally) and runs them. Exits 77 (skipped) when Emscripten,
# Node or Debian's Google Test sources are not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
for tool in emcc node; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f /usr/src/googletest/googletest/src/gtest-all.cc ] ||
  { echo "SKIP: no Google Test sources in /usr/src/googletest (apt-get install googletest)"; exit 77; }
./scripts/build_web.sh --raster-tests
# Emscripten 3.1.6's Node loader predates Node's own fetch and must not see it.
exec node --no-experimental-fetch build/web/raster_tests_web.js
