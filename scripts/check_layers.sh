#!/usr/bin/env bash
# Checks the include rules of the source layers, by grep:
#   - a folder includes only its own folder, its peers on the same row, and rows below it;
#   - SDL headers only in the desktop frontend, Emscripten headers only in the web frontend,
#     and no other operating-system header (a <name.h> that is not stb or the compiler's x86
#     or WebAssembly intrinsics) below the frontends;
#   - platform/ holds interfaces and plain data: no I/O or system headers there.
# Every folder under src/ must have a row here, so a new folder is placed on purpose.
# Prints each breach as file:line and exits 1 when there is any.
#
# usage: check_layers.sh [SOURCE_ROOT]   (default: the repository's src/)
set -uo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src" || { echo "check_layers.sh: no source folder at $src" >&2; exit 2; }

# Rows of the layer diagram, bottom (0) to top. Peers share a row.
declare -A rank=(
  [platform]=0
  [runtime]=1
  [art]=2
  [kit]=3
  [core]=4 [clock]=4 [display]=4
  [rewards]=5
  [stopwatch]=6 [timer]=6 [alerts]=6 [appearance]=6
  [screens]=7
  [app/common]=8
  [app/desktop]=9 [app/web]=9 [app/headless]=9
)

# Passing exceptions while code moves to its row; each names the move that empties it.
# None at present.
declare -A alias=()
platform_exceptions=()

failures=0
breach() {
  echo "$1: $2"
  failures=$((failures + 1))
}

# The layer folder of a path below src/: app/<frontend> or the first component.
folder_of() {
  local path=$1 first=${1%%/*}
  if [ "$first" = app ]; then
    local rest=${path#app/}
    first="app/${rest%%/*}"
  fi
  echo "${alias[$first]:-$first}"
}

is_exception() {
  local f
  for f in "${platform_exceptions[@]}"; do [ "$f" = "$1" ] && return 0; done
  return 1
}

# An exception whose move has happened must go, so that the rule holds from then on.
for folder in "${!alias[@]}"; do
  [ -d "$folder" ] || breach "src/$folder" "gone: remove its exception from check_layers.sh"
done
for f in "${platform_exceptions[@]}"; do
  [ -f "$f" ] || breach "src/$f" "gone: remove its exception from check_layers.sh"
done

while IFS= read -r file; do
  file=${file#./}
  from=$(folder_of "$file")
  if [ -z "${rank[$from]+set}" ]; then
    breach "$file" "folder $from has no row in the layer diagram"
    continue
  fi
  while IFS=: read -r line text; do
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
      case $target in
        */*) ;;
        *) continue ;;  # beside the including file
      esac
      if [[ $target == ../* || $target == */../* ]]; then
        breach "$file:$line" "relative include $target: name the folder"
        continue
      fi
      to=$(folder_of "$target")
      [ -n "${rank[$to]+set}" ] || continue  # not one of ours
      if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
        breach "$file:$line" "$from includes $target from $to, a row above it"
      elif [ "${rank[$to]}" -eq "${rank[$from]}" ] && [ "${from%%/*}" = app ] && [ "$to" != "$from" ]; then
        breach "$file:$line" "frontend $from includes $target from frontend $to"
      fi
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      case $header in
        SDL*|SDL2/*)
          [ "$from" = app/desktop ] || breach "$file:$line" "SDL header <$header> outside the desktop frontend" ;;
        emscripten*)
          [ "$from" = app/web ] || breach "$file:$line" "Emscripten header <$header> outside the web frontend" ;;
        stb_*) ;;
        # The compiler's own vector intrinsics, not the operating system's.
        immintrin.h|emmintrin.h|wasm_simd128.h) ;;
        *.h)
          if [ "${rank[$from]}" -lt "${rank[app/common]}" ] && ! is_exception "$file"; then
            breach "$file:$line" "system header <$header> below the frontends"
          fi ;;
      esac
      if [ "$from" = platform ] && ! is_exception "$file"; then
        case $header in
          fstream|filesystem|cstdio|iostream|thread|chrono|csignal|cstdlib|random)
            breach "$file:$line" "platform/ holds interfaces and plain data, yet includes <$header>" ;;
        esac
      fi
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$failures" -gt 0 ]; then
  echo "check_layers.sh: $failures breach(es) of the layer rules"
  exit 1
fi
echo "check_layers.sh: every include keeps to the layers"
