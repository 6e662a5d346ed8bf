#!/usr/bin/env bash
# The browser test as CTest runs it: builds the web app (incrementally), installs
# playwright-core from the lock file when it is missing, then drives Chromium. Exits 77
# (skipped) when Emscripten, Node or Chromium is not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
for tool in emcc node; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
chromium=${QV_CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || { echo "SKIP: no Chromium at $chromium (apt-get install chromium, or set QV_CHROMIUM)"; exit 77; }
./scripts/build_web.sh
if [ ! -f node_modules/playwright-core/package.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
exec node tests/web/browser_test.mjs
