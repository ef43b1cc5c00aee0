# shellcheck shell=bash
# What the face costs while nobody touches it: the render timer wakes the program only at the
# ticks at which the face can change, and only a frame that differs from the one on screen is
# presented; a change of the system time and a resume from sleep show at once; and while the
# display is off or the session locked the render timer sleeps, waking with a frame of the time of
# now.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

# A field of the host's "frames" line: 2 composed, 3 presented, 4 render timer running, 5 time,
# 6 wake-ups of the render timer, 7 wake-ups of every timer of the program.
frames_field() { report | awk -F'\t' -v k="$1" '$1=="frames" {print $k; exit}'; }
# A field of the "presence" line: 2 the last command, 3 composed before it, 4 composed after it.
presence_field() { report | awk -F'\t' -v k="$1" '$1=="presence" {print $k; exit}'; }
# ten_seconds SKIN: runs the bundled skin SKIN and leaves the time of the first report in TS, and
# the counts of ten seconds in C0 P0 T0 W0 (at the start) and C1 P1 T1 W1 (at the end; W the
# wake-ups of every timer). With KEEP=1 the host is left running.
ten_seconds() {
  local app="$WORK/idle-${1%.qxs}"
  rm -rf "$app"
  mkdir -p "$app/skins"
  cp "$BUILD_DIR"/skins/*.qxs "$app/skins/"
  printf '[skin]\r\n%s\r\n[animation]\r\ntrue\r\n[end]\r\n' "$1" >"$app/qx.ini"
  start_host "$WORK/idle-host-${1%.qxs}" "$app" 80x24
  wait_until 30 '[ -n "$(frames_field 5)" ]' || true
  TS=$(frames_field 5)
  sleep 1
  C0=$(frames_field 2) P0=$(frames_field 3) T0=$(frames_field 5) W0=$(frames_field 7) R0=$(frames_field 6)
  sleep 10
  C1=$(frames_field 2) P1=$(frames_field 3) T1=$(frames_field 5) W1=$(frames_field 7) R1=$(frames_field 6)
  [ "${KEEP:-0}" = 1 ] || stop_host
  echo "  $1: $((C1 - C0)) frames composed, $((P1 - P0)) presented, $((W1 - W0)) wake-ups ($((R1 - R0)) of the render timer) from $T0 to $T1"
}
# 1 when the minute of the report times $1 and $2 differs, else 0.
minute_changes() { [ "${1%:*}" = "${2%:*}" ] && echo 0 || echo 1; }
# Wake-ups a second between the two reports, in tenths.
wakes_per_second_x10() { awk -v w="$((W1 - W0))" -v a="$(seconds_of "$T0")" -v b="$(seconds_of "$T1")" 'BEGIN {printf "%d\n", w * 10 / (b - a) + 0.5}'; }

if [ -f "$BUILD_DIR/skins/ink.qxs" ] && [ -f "$BUILD_DIR/skins/amber.qxs" ]; then
  step "scenario: ten seconds of a face that changes once a minute (ink)"
  KEEP=1 ten_seconds ink.qxs
  MINUTES=$(minute_changes "$T0" "$T1")
  check "composed only for its changes: $((C1 - C0)) frames, $MINUTES change of the minute" \
    '[ -n "$C1" ] && [ $((C1 - C0)) -le "$MINUTES" ]'
  check "presented: the first frame and one a change of the minute since $TS ($P1)" \
    '[ -n "$P1" ] && [ "$P1" -eq $((1 + $(minute_changes "$TS" "$T1"))) ]'
  PER_SECOND=$(wakes_per_second_x10)
  check "the program wakes at most 3 times a second ($((PER_SECOND / 10)).$((PER_SECOND % 10)))" '[ -n "$W1" ] && [ "$PER_SECOND" -le 30 ]'
  C=$(frames_field 2)
  host_command time-change
  check "a change of the system time composes at once, not at the next minute" 'wait_until 1 "[ \"\$(frames_field 2)\" -gt $C ]"'
  host_command suspend
  check "the machine goes to sleep: the render timer stops" 'wait_until 5 "[ \"\$(presence_field 2)\" = suspend ] && [ \"\$(frames_field 4)\" = 0 ]"'
  host_command resume
  check "back from sleep: a frame at once, and the timer runs" \
    'wait_until 5 "[ \"\$(presence_field 2)\" = resume ]" && [ "$(presence_field 4)" -eq $(($(presence_field 3) + 1)) ] && [ "$(frames_field 4)" = 1 ]'
  stop_host

  step "scenario: ten seconds of a face whose lamps blink every half second (amber)"
  ten_seconds amber.qxs
  LAMPS=20
  MINUTES=$(minute_changes "$T0" "$T1")
  check "presented: one a lamp change ($LAMPS, or one off) and one a change of the minute ($MINUTES): $((P1 - P0))" \
    '[ -n "$P1" ] && [ $((P1 - P0)) -ge $((LAMPS - 1)) ] && [ $((P1 - P0)) -le $((LAMPS + 1 + MINUTES)) ]'
  check "composed for its changes alone ($((C1 - C0)))" '[ -n "$C1" ] && [ $((C1 - C0)) -le $((P1 - P0 + 1)) ]'
  PER_SECOND=$(wakes_per_second_x10)
  check "wake-ups: its changes a second plus 2 at most ($((PER_SECOND / 10)).$((PER_SECOND % 10)) a second)" \
    '[ -n "$W1" ] && [ $((W1 - W0)) -le $((P1 - P0 + 20)) ]'
else
  echo "  (no bundled ink.qxs and amber.qxs in this build: the frame counts of bundled skins are left out)"
fi

step "scenario: the face sleeps while the display is off and wakes with the time of now"
IDLE_FIX="$WORK/idle-fixtures"
make_fixtures "$IDLE_FIX"
start_host "$WORK/idle-sleep" "$IDLE_FIX" 72x24
check "the overlay appears" 'wait_until 30 overlay_shown'
CLOCK=$(window_rect TrayClockWClass)
check "the first fixture face (alpha) is shown" 'wait_for_face "$IDLE_FIX" alpha.qxs "$CLOCK"'
check "its render timer runs" 'wait_until 5 "[ \"\$(frames_field 4)\" = 1 ]"'
host_command display-off
check "display off: the render timer stops" 'wait_until 5 "[ \"\$(presence_field 2)\" = display-off ] && [ \"\$(frames_field 4)\" = 0 ]"'
OFF_COMPOSED=$(frames_field 2)
OFF_SHOT=$(shot 15-display-off)
sleep 2.5
STILL=$(shot 15-display-off-later)
check "no frame is composed while it is off ($OFF_COMPOSED, then $(frames_field 2))" '[ "$(frames_field 2)" = "$OFF_COMPOSED" ] && [ "$(frames_field 4)" = 0 ]'
check "and the face stands still although the seconds went on" '[ "$(count_differing "$OFF_SHOT" "$STILL" "$CLOCK")" -eq 0 ]'
host_command display-on
check "display on: a frame is composed at once, inside the report of the display" \
  'wait_until 5 "[ \"\$(presence_field 2)\" = display-on ]" && [ "$(presence_field 4)" -eq $(($(presence_field 3) + 1)) ]'
check "and the render timer runs again" '[ "$(frames_field 4)" = 1 ]'
ON_DIFF=99999
if shot_in_one_second 16-display-on; then
  ON_DIFF=$(differs_from_render "$SHOT_DIR/16-display-on.png" "$IDLE_FIX/skins/alpha.qxs" "$SHOT_TIME" "$CLOCK")
fi
check "the face shows the time of now, $SHOT_TIME, pixel for pixel as qxskin renders it ($ON_DIFF differ)" '[ "$ON_DIFF" -eq 0 ]'
host_command display-dimmed
check "a dimmed display is still seen: the timer runs on" 'wait_until 5 "[ \"\$(presence_field 2)\" = display-dimmed ]" && [ "$(frames_field 4)" = 1 ]'

step "scenario: the face sleeps while the session is locked"
host_command session-lock
check "locked: the render timer stops" 'wait_until 5 "[ \"\$(presence_field 2)\" = session-lock ] && [ \"\$(frames_field 4)\" = 0 ]"'
LOCKED=$(frames_field 2)
sleep 1
check "and composes nothing" '[ "$(frames_field 2)" = "$LOCKED" ]'
host_command session-unlock
check "unlocked: a frame at once, and the timer runs" \
  'wait_until 5 "[ \"\$(presence_field 2)\" = session-unlock ]" && [ "$(presence_field 4)" -eq $(($(presence_field 3) + 1)) ] && [ "$(frames_field 4)" = 1 ]'
UNLOCK_DIFF=99999
if shot_in_one_second 17-unlocked; then
  UNLOCK_DIFF=$(differs_from_render "$SHOT_DIR/17-unlocked.png" "$IDLE_FIX/skins/alpha.qxs" "$SHOT_TIME" "$CLOCK")
fi
check "showing the time of now, $SHOT_TIME ($UNLOCK_DIFF pixels differ)" '[ "$UNLOCK_DIFF" -eq 0 ]'
stop_host
