#!/usr/bin/env bash
# Drives the real desktop window under a virtual X server (Xvfb) with xdotool:
#   a click on the clock face hides the control bar and a second one shows it again,
#   a click on a mode button opens its screen, Escape asks the exit question (drawn over the
#   clock, which runs on) and No (Escape or a tap) keeps the app running, hiding the window
#   is Home (the suspension record is written), a larger window is drawn at its own pixel
#   size, and SIGTERM (the question open), Enter (Yes), SIGHUP, a destroyed window and a
#   killed display connection end the app with the record written; two instances on one
#   settings folder leave it readable.
# Screenshots come from the app itself (SIGUSR1 writes --screenshot) and are compared with
# png_probe. Exits 77 (skipped) only when an outside tool is missing or Xvfb cannot start.
#
# usage: window_test.sh QUORVANE PNG_PROBE
set -uo pipefail

# --- Layout, in logical units of the 1280 x 720 screen. Set these to the screen layout. ---
# A point on the clock face of main_room that no control covers.
CLOCK_FACE_X=${QV_TEST_CLOCK_FACE_X:-640}
CLOCK_FACE_Y=${QV_TEST_CLOCK_FACE_Y:-300}
# The seconds-clock button of the mode bar (it opens room_sec).
MODE_BUTTON_X=${QV_TEST_MODE_BUTTON_X:-440}
MODE_BUTTON_Y=${QV_TEST_MODE_BUTTON_Y:-620}
# A rectangle (x y width height) that the control bar covers when shown.
BAR_REGION=${QV_TEST_BAR_REGION:-"290 570 700 100"}
# The exit question's card, its No button, and the seconds digits of room_sec beside it.
QUESTION_REGION=${QV_TEST_QUESTION_REGION:-"330 232 620 256"}
NO_BUTTON_X=${QV_TEST_NO_BUTTON_X:-514}
NO_BUTTON_Y=${QV_TEST_NO_BUTTON_Y:-420}
SECONDS_REGION=${QV_TEST_SECONDS_REGION:-"960 150 260 272"}
# How long SIGTERM may take to end the app: the art group in hand is finished and the
# --screenshot picture written first (about 30 and 55 ms in a release build).
TERM_BOUND_MS=${QV_TEST_TERM_BOUND_MS:-1000}
# ------------------------------------------------------------------------------------------

app_bin=${1:?usage: window_test.sh QUORVANE PNG_PROBE}
probe=${2:?usage: window_test.sh QUORVANE PNG_PROBE}

skip() { echo "SKIP: $*"; exit 77; }
fail() {
  echo "FAIL: $*"
  [ -s "${work:-}/app.log" ] && { echo "--- app output:"; tail -n 20 "$work/app.log"; }
  exit 1
}
log() { echo "-- $*"; }

for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
[ -x "$app_bin" ] || fail "no executable at $app_bin"
[ -x "$probe" ] || fail "no executable at $probe"

work=$(mktemp -d "${TMPDIR:-/tmp}/qv-window-test.XXXXXX")
xvfb_pid=""
app_pid=""
stop() {  # stop PID: asks, then insists (an app inside a modal question ignores SIGTERM)
  local pid=$1 child
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    for child in $(pgrep -P "$pid"); do kill -KILL "$child" 2>/dev/null; done
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
}
cleanup() {
  [ -n "$app_pid" ] && stop "$app_pid"
  [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server on a free display number; it writes the number when ready.
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
# No sound card in a test run; a sanitised build must not report its own runtime's leaks
# of system libraries either (the app suppresses those itself).
export SDL_AUDIODRIVER=dummy

# --- helpers ---
wait_for() {  # wait_for TRIES COMMAND...: retries every 0.1 s
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
app_alive() { kill -0 "$app_pid" 2>/dev/null; }
window_id() { xdotool search --pid "$app_pid" --name '^Quorvane$' 2>/dev/null | head -n 1; }
# Predicates for wait_for (evaluated on every try).
have_window() { [ -n "$(window_id)" ]; }

start_app() {  # start_app DATA_DIR SHOT
  "$app_bin" --timing --data "$1" --screenshot "$2" >>"$work/app.log" 2>&1 &
  app_pid=$!
}
presented() { grep -q "first frame presented" "$work/app.log"; }
# The run started last has presented (each run adds one line).
end_presented() { [ "$(grep -c "first frame presented" "$work/app.log")" -ge $((ending + 1)) ]; }

# Maps logical units to window coordinates through the letterbox.
to_window() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN {
    s = w / 1280; if (h / 720 < s) s = h / 720;
    printf "%d %d\n", (w - 1280 * s) / 2 + x * s, (h - 720 * s) / 2 + y * s }'
}
click() {  # click X Y (logical)
  local pos
  pos=$(to_window "$1" "$2")
  # shellcheck disable=SC2086
  xdotool mousemove --window "$win" $pos click 1
  sleep 1  # let pop-in animations settle
}
shot() {  # shot NAME: the app writes its canvas on SIGUSR1
  rm -f "$shot_file"
  kill -USR1 "$app_pid"
  wait_for 50 test -s "$shot_file" || fail "no screenshot after SIGUSR1"
  cp "$shot_file" "$work/$1.png"
}
differs() {  # differs A B [X Y W H] MIN: the fraction of changed pixels is at least MIN
  local min=${*: -1} frac
  frac=$("$probe" diff "$work/$1.png" "$work/$2.png" "${@:3:$#-3}") || fail "cannot compare $1 and $2"
  log "$1 -> $2: $frac of the $( [ $# -gt 3 ] && echo region || echo picture ) changed (need >= $min)"
  awk -v f="$frac" -v m="$min" 'BEGIN { exit !(f >= m) }'
}
same() {  # same A B [X Y W H] MAX
  local max=${*: -1} frac
  frac=$("$probe" diff "$work/$1.png" "$work/$2.png" "${@:3:$#-3}") || fail "cannot compare $1 and $2"
  log "$1 -> $2: $frac of the $( [ $# -gt 3 ] && echo region || echo picture ) changed (allow <= $max)"
  awk -v f="$frac" -v m="$max" 'BEGIN { exit !(f <= m) }'
}

# --- the run ---
data="$work/data"
shot_file="$work/shot.png"
start_app "$data" "$shot_file"
wait_for 100 have_window || fail "no window appeared"
win=$(window_id)
wait_for 150 presented || fail "no frame presented"
log "window $win: $(grep "first frame presented" "$work/app.log")"
sleep 1
shot start
if "$probe" uniform "$work/start.png" >/dev/null; then
  fail "the picture is a single colour: no screen was drawn"
fi

# shellcheck disable=SC2086
{
  click "$CLOCK_FACE_X" "$CLOCK_FACE_Y"; shot tap1
  differs start tap1 $BAR_REGION 0.01 || fail "a click on the clock face did not hide the control bar"
  click "$CLOCK_FACE_X" "$CLOCK_FACE_Y"; shot tap2
  differs tap1 tap2 $BAR_REGION 0.01 || fail "a second click on the clock face did not show the control bar"
  same start tap2 $BAR_REGION 0.02 || fail "the control bar looks different the second time"
}

click "$MODE_BUTTON_X" "$MODE_BUTTON_Y"; shot mode
differs tap2 mode 0.02 || fail "a click on the mode button did not open its screen"

# Escape asks the exit question, drawn in the window over the running clock: the seconds go
# on under it, Escape answers No, a tap on No does too, and each press asks once.
xdotool key Escape
sleep 0.7
shot question
differs mode question $QUESTION_REGION 0.3 || fail "Escape drew no question"
sleep 1.5
shot question_later
differs question question_later $SECONDS_REGION 0.005 || fail "the clock stood still under the question"
xdotool key Escape
sleep 0.7
app_alive || fail "the app ended after No"
shot after_no
same mode after_no $QUESTION_REGION 0.15 || fail "Escape in the question did not answer No"
xdotool key Escape
sleep 0.7
shot question2
differs after_no question2 $QUESTION_REGION 0.3 || fail "a second Escape drew no question"
click "$NO_BUTTON_X" "$NO_BUTTON_Y"
shot after_tap_no
same after_no after_tap_no $QUESTION_REGION 0.15 || fail "a tap on No did not close the question"
app_alive || fail "the app ended after a tap on No"
questions=2

# Hiding the window is the phone's Home key: the suspension record is written and frames
# stop; shown again, the app carries on.
[ ! -e "$data/luxtime.ini" ] || fail "a suspension record before any Home or exit"
xdotool windowunmap "$win"
wait_for 50 test -s "$data/luxtime.ini" || fail "hiding the window wrote no suspension record"
sleep 2
xdotool windowmap "$win"
sleep 1
app_alive || fail "the app ended while hidden"
shot restored
same after_no restored 0.5 || fail "the screen changed while hidden"

# A larger window is drawn anew at its own pixel size, not stretched: the canvas follows.
xdotool windowsize "$win" 1600 900
canvas_follows() { shot resized; [ "$("$probe" size "$work/resized.png")" = "1600 900" ]; }
wait_for 30 canvas_follows || fail "the canvas kept $("$probe" size "$work/resized.png") after the window grew to 1600 x 900"
log "resized to 1600 x 900: the canvas is $("$probe" size "$work/resized.png")"

# SIGTERM reaches the app as closing the window does, the question open or not: the platform
# ends the app at once, with the suspension record.
xdotool key Escape
sleep 0.7
rm -f "$data/luxtime.ini"
term_start=$(date +%s%N)
kill -TERM "$app_pid"
wait "$app_pid"; status=$?
term_ms=$(( ($(date +%s%N) - term_start) / 1000000 ))
app_pid=""
log "SIGTERM with the question open: ended after $term_ms ms"
[ "$status" -eq 0 ] || fail "the app exited with status $status"
[ -s "$data/luxtime.ini" ] || fail "no suspension record after SIGTERM"
[ "$term_ms" -le "$TERM_BOUND_MS" ] || fail "SIGTERM took $term_ms ms with the question open (bound $TERM_BOUND_MS ms)"

# Every other ending writes the record too: Enter (Yes) to the question, a hang-up, the window destroyed by another
# client, the display connection killed.
ending=0
for how in yes hangup windowclose windowkill; do
  ending=$((ending + 1))
  start_app "$work/end$ending" "$work/end$ending.png"
  wait_for 100 have_window || fail "no window appeared for the $how run"
  win=$(window_id)
  wait_for 150 end_presented || fail "no frame presented for the $how run"
  case $how in
    yes) sleep 0.5; xdotool mousemove --window "$win" 10 10; xdotool key Escape; sleep 0.7; xdotool key Return ;;
    hangup) kill -HUP "$app_pid" ;;
    *) xdotool "$how" "$win" ;;
  esac
  wait "$app_pid"; status=$?
  app_pid=""
  log "$how: status $status"
  grep -q '^year' "$work/end$ending/luxtime.ini" 2>/dev/null || fail "no suspension record after $how"
  if [ "$how" != windowkill ]; then [ "$status" -eq 0 ] || fail "the app exited with status $status after $how"; fi
done

# Two instances on one settings folder: both end cleanly and every file stays readable.
start_app "$data" "$work/a.png"; first=$app_pid
start_app "$data" "$work/b.png"; second=$app_pid
three_presented() { [ "$(grep -c "first frame presented" "$work/app.log")" -ge $((ending + 3)) ]; }
wait_for 150 three_presented || fail "the two instances did not both start"
sleep 1
kill -TERM "$first" "$second"
wait "$first" || fail "the first of two instances failed"
wait "$second" || fail "the second of two instances failed"
app_pid=""
grep -q '^\[lux\]' "$data/luxtime.ini" || fail "the suspension record is damaged after two instances"

echo "PASS: $questions question(s) answered, screenshots compared"
