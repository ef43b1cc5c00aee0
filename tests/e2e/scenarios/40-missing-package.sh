# shellcheck shell=bash
# The skin that qx.ini names is missing: the box that names it, and the end.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

step "scenario: the skin named in qx.ini is missing"
MISSING="$WORK/missing-package"
make_fixtures "$MISSING"
printf '%s\r\n' "SELLVANTORIUM FOR WIN9x/ME/NT/XP VERSION 3.x" "============================================" \
  "[skin]" "gone.qxs" "[animation]" "true" "[end]" >"$MISSING/qx.ini"
start_host "$WORK/missing-package-run" "$MISSING"
box53() { xdotool search --name '\[!\]Ошибка#53' 2>/dev/null | head -1; }
check "the box \"[!]Ошибка#53\" appears" 'wait_until 30 "[ -n \"\$(box53)\" ]"'
sleep 0.5
shot 14-missing-package >/dev/null
check "it names the missing file" 'report | grep -F "gone.qxs" | grep -q -F "не найден."'
xdotool key Return
check "closing it ends the process" 'wait_until 10 "! host_running"'
check "and qx.ini is gone, so the next start writes the default" '[ ! -e "$MISSING/qx.ini" ]'
stop_host
