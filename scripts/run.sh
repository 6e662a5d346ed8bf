#!/usr/bin/env bash
# Installs what is missing, builds the release tree and starts Quorvane.
set -euo pipefail
cd "$(dirname "$0")/.."
QV_WITH_DESKTOP_TESTS=0 ./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

bin=build/release/bin
if [ -x "$bin/quorvane" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$bin/quorvane" "$@"
fi
echo "No desktop window available: starting the headless driver (type 'state', 'frames 60', 'quit')." >&2
exec "$bin/quorvane-headless" "$@"
