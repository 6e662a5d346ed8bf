#!/usr/bin/env bash
# Renders the screenshots in docs/ with the headless driver at a fixed time.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/bin/quorvane-headless
[ -x "$bin" ] || { cmake --preset release >/dev/null && cmake --build --preset release --target quorvane-headless; }
out=$(mktemp -d)
"$bin" --data "$out" --time "2026-12-22 09:41:27" --tz Europe/London --script docs/screenshots.script >/dev/null
# The fold in the default colours, on storage of its own (the first run leaves a theme behind).
fold=$(mktemp -d)
"$bin" --data "$fold" --time "2026-12-22 09:41:58.3" --tz Europe/London --script docs/fold.script >/dev/null
cp "$out"/*.png "$fold"/*.png docs/
rm -rf "$out" "$fold"
echo "docs/*.png updated"
