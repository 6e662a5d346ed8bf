#!/usr/bin/env bash
# Installs what is missing, builds the debug (sanitized) and release trees and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc)
# CI treats warnings as errors; a user's build only shows them.
debug_preset=debug
if [ "${CI:-}" = true ]; then debug_preset=ci; fi

cmake --preset "$debug_preset" >/dev/null
cmake --build --preset "$debug_preset" -j "$jobs"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"

ctest --preset "$debug_preset" -j "$jobs"
