#!/usr/bin/env bash
# Renders the screenshots in docs/ with the headless driver at a fixed time.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/bin/quorvane-headless
[ -x "$bin" ] || { cmake --preset release >/dev/null && cmake --build --preset release --target quorvane-headless; }
out=$(mktemp -d)
"$bin" --data "$out" --time "2026-12-22 09:41:27" --tz Europe/London --script docs/screenshots.script >/dev/null
"$bin" --data "$out" --time "2026-12-22 09:41:58.3" --tz Europe/London --script docs/fold.script >/dev/null
cp "$out"/*.png docs/
rm -rf "$out"
echo "docs/*.png updated"
