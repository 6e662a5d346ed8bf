#!/usr/bin/env bash
# Renders the golden screenshots in tests/screens/golden anew, for when a screen is meant to
# look different; the cases are the table at the end of tests/screens/golden_test.cpp. Look
# at every changed picture before committing it.
#
# usage: scripts/update_goldens.sh [GTEST_FILTER]   (default: every golden)
set -euo pipefail
cd "$(dirname "$0")/.."
filter=${1:-'*'}
cmake --preset debug >/dev/null
cmake --build --preset debug --target quorvane_tests -j "${QV_JOBS:-$(nproc)}"
QV_UPDATE_GOLDENS=1 build/debug/bin/quorvane_tests --gtest_brief=1 --gtest_filter="Screens/GoldenScreens.*$filter*"
# The goldens live in the repository: recompress them losslessly where optipng is installed.
if command -v optipng >/dev/null; then
  optipng -quiet -o2 tests/screens/golden/*.png
else
  echo "update_goldens.sh: optipng is not installed; the pictures are larger than they need be" >&2
fi
git status --short tests/screens/golden
