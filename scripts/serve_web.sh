#!/usr/bin/env bash
# Builds the web app (incrementally) and serves it: scripts/serve_web.sh [--port N] [--host 0.0.0.0]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build_web.sh
exec node scripts/serve_web.mjs "$@"
