#!/usr/bin/env bash
# The browser test as CTest runs it: builds the web app (incrementally), installs
# playwright-core from the lock file when it is missing, then drives Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/build_web.sh
if [ ! -f node_modules/playwright-core/package.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
exec node tests/web/browser_test.mjs
