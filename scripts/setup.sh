#!/usr/bin/env bash
# Installs what building and testing Quorvane needs on Debian 12, skipping what is there.
set -euo pipefail

# The drawn exit question shapes its text with HarfBuzz and FreeType, from Noto faces that
# cover every script of data/lang: fonts-noto-core (Latin, Cyrillic, Greek, Arabic, Hebrew,
# the Indic and South-East Asian scripts) and fonts-noto-cjk (Chinese, Japanese, Korean).
packages=(build-essential cmake ninja-build pkg-config git tzdata
          libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libstb-dev
          libharfbuzz-dev libfreetype-dev fonts-noto-core fonts-noto-cjk
          fonts-roboto fonts-dejavu-core optipng)
if [ "${QV_WITH_DESKTOP_TESTS:-1}" = 1 ]; then packages+=(xvfb xdotool); fi
# The web build and its browser test: Emscripten, fonttools (the fonts are subset),
# Chromium for playwright-core, npm (only where no npm came with the installed Node:
# Debian's would fight a bundled one).
if [ "${QV_WITH_WEB:-1}" = 1 ]; then
  packages+=(emscripten chromium fonts-roboto-unhinted fonttools)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
