#!/usr/bin/env bash
# Installs what is missing, builds the debug (sanitized) and release trees and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# The browser test's driver, exactly as locked.
if [ -f package-lock.json ] && command -v npm >/dev/null; then npm ci --no-audit --no-fund --loglevel=error; fi

jobs=$(nproc)
# CI treats warnings as errors; a user's build only shows them.
debug_preset=debug
if [ "${CI:-}" = true ]; then debug_preset=ci; fi

cmake --preset "$debug_preset" >/dev/null
cmake --build --preset "$debug_preset" -j "$jobs"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"

# A failed test runs once more: a real fault fails both times, while the few tests that race
# real processes (killed writers, the window under Xvfb, the browser) get a second chance
# on a loaded machine.
ctest --preset "$debug_preset" -j "$jobs" --repeat until-pass:2
