#!/usr/bin/env bash
# Installs what is missing, builds Quorvane and starts it:
#   - with a display: the desktop window (options go to the app: --fullscreen, --fps F, ...);
#   - without one: the web app, served on http://localhost:8080 (--port N, --host 0.0.0.0);
#   - with --headless first: the headless driver (options go to the driver).
set -euo pipefail
cd "$(dirname "$0")/.."
QV_WITH_DESKTOP_TESTS=0 ./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

bin=build/release/bin
if [ "${1:-}" = --headless ]; then
  shift
  echo "Starting the headless driver: one command a line (frames 60, state, screenshot FILE, quit)." >&2
  exec "$bin/quorvane-headless" "$@"
fi
if [ -x "$bin/quorvane" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$bin/quorvane" "$@"
fi
echo "No display here: building the web app and serving it (open the address below in a browser;" >&2
echo "add --host 0.0.0.0 to reach it from a phone on the same network, --port N for another port)." >&2
exec ./scripts/serve_web.sh "$@"
