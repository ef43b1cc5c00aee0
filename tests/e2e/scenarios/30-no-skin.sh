# shellcheck shell=bash
# No skin at all: the box that says so, and the end.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

step "scenario: no skin at all"
NOSKIN="$WORK/no-skin"
mkdir -p "$NOSKIN/skins"
start_host "$WORK/no-skin-run" "$NOSKIN"
box381() { xdotool search --name '\[!\]Ошибка#381' 2>/dev/null | head -1; }
check "the box \"[!]Ошибка#381\" appears" 'wait_until 30 "[ -n \"\$(box381)\" ]"'
sleep 0.5
N=$(shot 13-no-skin)
BOX=$(xdotool getwindowgeometry --shell "$(box381)" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END {print x, y, x+w, y+h}')
check "with its text" 'report | grep -F "Не был найден ни один скин!" | grep -q -F "Приложение будет закрыто."'
check "and the red error icon" '[ "$(count_matching "$N" "$BOX" "r>0.7 && g<0.35 && b<0.35")" -ge 100 ]'
check "no window of the program was shown" '! program_window_shown'
xdotool key Return
check "closing it ends the process" 'wait_until 10 "! host_running" && [ "$(cat "$HOST_WORK/exit-code")" = 0 ]'
stop_host
