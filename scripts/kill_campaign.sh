#!/usr/bin/env bash
# Kills the headless driver with SIGKILL in the middle of settings writes, RUNS times (300
# unless told), in one data folder, and checks after every kill that each settings file is
# whole: the suspension record it keeps rewriting holds an old or a new record, never a torn
# one, and the files it only reads are untouched. Then one more start must clear every
# temporary file the killed writers left.
#   RUNS=N BIN=path/to/quorvane-headless ./scripts/kill_campaign.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-300}
bin=${BIN:-build/release/bin/quorvane-headless}
if [ ! -x "$bin" ]; then
  cmake --preset release >/dev/null && cmake --build --preset release --target quorvane-headless >/dev/null
fi

work=$(mktemp -d /tmp/qv_kill_XXXXXX)
trap 'rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data"
# Files of the app that these runs read but never write.
printf '[time]\nglobal.time_on9 = 0\n' >"$data/global.time_on9.ini"
printf '[data]\nrhfem = "MzU="\n' >"$data/global.rhfem.ini"
cp "$data/global.time_on9.ini" "$work/time_on9.expected"
cp "$data/global.rhfem.ini" "$work/rhfem.expected"

# Home writes the suspension record; each one is a write of its own.
for _ in $(seq 4000); do echo "key home"; done >"$work/script.txt"

record_re=$'^\\[lux\\]\ntime = [0-9]+\nyear = [0-9]+\n$'
fail() { echo "kill_campaign: $*" >&2; exit 1; }

check_files() {
  local f name content
  for f in "$data"/* "$data"/.[!.]*; do
    [ -e "$f" ] || continue
    name=${f##*/}
    case "$name" in
      luxtime.ini)
        content=$(cat "$f"; echo x)
        [[ "${content%x}" =~ $record_re ]] || fail "run $1: damaged luxtime.ini: $(od -c "$f" | head -5)"
        ;;
      global.time_on9.ini) cmp -s "$f" "$work/time_on9.expected" || fail "run $1: global.time_on9.ini changed" ;;
      global.rhfem.ini) cmp -s "$f" "$work/rhfem.expected" || fail "run $1: global.rhfem.ini changed" ;;
      *.ini.tmp.[0-9]*.[0-9]*) ;;
      *) fail "run $1: unexpected file $name" ;;
    esac
  done
}

left_temporaries=0
for run in $(seq "$runs"); do
  : >"$work/out.txt"
  "$bin" --data "$data" --time "2026-03-01 12:00:00" --script "$work/script.txt" \
    >"$work/out.txt" 2>>"$work/err.txt" &
  pid=$!
  # Once it answers, it is writing: kill it a random 0 to 15 ms later.
  for _ in $(seq 2000); do
    [ -s "$work/out.txt" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
  done
  sleep "0.0$(printf '%02d' $((RANDOM % 16)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_files "$run"
  if compgen -G "$data/*.tmp.*" >/dev/null; then left_temporaries=$((left_temporaries + 1)); fi
done

# One more start, which ends normally.
printf 'frames 1\nquit\n' | "$bin" --data "$data" --time "2026-03-01 12:00:00" >/dev/null 2>>"$work/err.txt"
check_files after
if compgen -G "$data/*.tmp.*" >/dev/null; then
  fail "temporary files left after one more start: $(cd "$data" && echo *.tmp.*)"
fi
if [ -s "$work/err.txt" ]; then
  echo "kill_campaign: the driver wrote to standard error:" >&2
  head -5 "$work/err.txt" >&2
  exit 1
fi
echo "kill_campaign: $runs kills, $left_temporaries left a temporary file, no damaged file; none left after one more start"
