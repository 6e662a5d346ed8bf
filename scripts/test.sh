#!/usr/bin/env bash
# Installs what is missing, builds the debug (sanitized) and release trees and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# The browser test's driver, exactly as locked.
if [ -f package-lock.json ] && command -v npm >/dev/null; then npm ci --no-audit --no-fund --loglevel=error; fi

# QV_JOBS caps the parallel jobs on a shared machine.
jobs=${QV_JOBS:-$(nproc)}
# CI treats warnings as errors; a user's build only shows them.
debug_preset=debug
if [ "${CI:-}" = true ]; then debug_preset=ci; fi

cmake --preset "$debug_preset" >/dev/null
cmake --build --preset "$debug_preset" -j "$jobs"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"

# Every test runs once, except those labelled "racing": they race real processes (killed
# writers, the window under Xvfb, the browser), and a failed one runs once more because a
# loaded machine can lose such a race where a real fault fails both times.
status=0
ctest --preset "$debug_preset" -j "$jobs" -LE racing || status=1
ctest --preset "$debug_preset" -j "$jobs" -L racing --repeat until-pass:2 || status=1
exit "$status"
