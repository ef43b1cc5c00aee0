# shellcheck shell=bash
# Today's taskbars: the face in the clock of every stand-in shell layout (or at the far end of a
# Windows 11 taskbar whose clock no window gives), a face on every clock of several taskbars, the
# face following its taskbar to the top edge within a second, a fullscreen window hiding a
# top-level face and closing it bringing the face back, and the real sellvantorium.exe beside a
# stand-in Windows 11 taskbar in another process (with its --taskbar-report and --resources).
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

TB="$WORK/taskbars"
make_fixtures "$TB/app"
# A face window at RECT shows the alpha fixture, checked on a fresh screenshot.
alpha_in() { wait_until "${2:-5}" "grab_screen | convert xwd:- '$WORK/now.png' && face_in '$WORK/now.png' '$TB/app' alpha.qxs '$1'"; }
# The face windows in the report, sorted, one "left top right bottom" a line, joined by "|".
faces_now() { face_rects | sort | paste -sd "|"; }
# Waits until the first face window stands at RECT; prints how many milliseconds that took.
face_moves_to() {
  local from
  from=$(now_ms)
  wait_until 5 "[ \"\$(window_rect SellvantoriumView)\" = '$1' ]" || return 1
  echo $(($(now_ms) - from))
}

step "scenario: the classic taskbar, moved to the top edge"
start_host "$TB/classic" "$TB/app" 72x24 --shell classic
check "the face covers the clock" 'wait_until 30 overlay_shown && [ "$(window_rect SellvantoriumView)" = "$(window_rect TrayClockWClass)" ]'
check "and shows the alpha face" 'alpha_in "$(window_rect TrayClockWClass)"'
host_command "move-taskbar top"
check "the taskbar goes to the top edge" 'wait_until 5 "[ \"\$(window_rect Shell_TrayWnd | cut -d\" \" -f2)\" = 0 ]"'
CLOCK=$(window_rect TrayClockWClass)
check "the face goes with its clock ($CLOCK)" 'wait_until 2 "[ \"\$(window_rect SellvantoriumView)\" = \"\$(window_rect TrayClockWClass)\" ]" && alpha_in "$(window_rect TrayClockWClass)"'
shot 30-classic-top >/dev/null
stop_host

step "scenario: Windows 10 with two secondary taskbars, and a monitor that comes and goes"
start_host "$TB/win10" "$TB/app" 72x24 --shell win10-secondary
wait_until 30 overlay_shown || true
CLOCKS=$( (window_rect TrayClockWClass; report | awk -F'\t' '$1=="window" && $3=="ClockButton" && $9==1 {print $5, $6, $7, $8}') | sort | paste -sd "|")
check "a face on each of the three clocks ($CLOCKS)" 'wait_until 5 "[ \"\$(faces_now)\" = \"\$CLOCKS\" ]"'
sleep 0.3
W10=$(shot 31-win10-secondary)
IFS='|' read -r -a CLOCK_LIST <<<"$CLOCKS"
for c in "${CLOCK_LIST[@]}"; do
  check "the alpha face on the clock at $c" 'face_in "$W10" "$TB/app" alpha.qxs "$c"'
done
host_command "add-secondary"
check "a taskbar that comes gets a face" 'wait_until 5 "[ \"\$(face_count)\" = 4 ]"'
NEW=$(report | awk -F'\t' '$1=="window" && $3=="ClockButton" && $9==1 {print $5, $6, $7, $8}' | sort | comm -13 <(printf '%s\n' "${CLOCK_LIST[@]}" | sort) - | head -1)
check "on its clock ($NEW), showing the face" '[ -n "$NEW" ] && face_rects | grep -qx "$NEW" && alpha_in "$NEW"'
host_command "remove-secondary"
check "and one that goes takes its face along" 'wait_until 5 "[ \"\$(faces_now)\" = \"\$CLOCKS\" ]"'
stop_host

step "scenario: Windows 11 with a clock bridge, and a fullscreen window in front"
start_host "$TB/win11-bridge" "$TB/app" 72x24 --shell win11-bridge
wait_until 30 overlay_shown || true
BRIDGE=$(narrow_window_rect Windows.UI.Composition.DesktopWindowContentBridge 200)
check "a top-level face covers the clock bridge ($BRIDGE)" '[ -n "$BRIDGE" ] && wait_until 5 "[ \"\$(window_rect SellvantoriumView)\" = \"\$BRIDGE\" ]"'
check "showing the face, with nothing of the clock's own left" 'alpha_in "$BRIDGE"'
shot 32-win11-bridge >/dev/null
host_command "fullscreen-on"
check "a fullscreen window in front hides the face" 'wait_until 3 "! overlay_shown"'
FS=$(shot 33-win11-fullscreen)
check "the screen shows the fullscreen window there" '[ "$(count_colour "$FS" "$BRIDGE" 0,160,0)" -eq "$(rect_area "$BRIDGE")" ]'
host_command "fullscreen-off"
check "closing it brings the face back, above the taskbar" 'wait_until 3 overlay_shown && alpha_in "$BRIDGE"'
stop_host

step "scenario: Windows 11 whose clock no window gives: the far end, following the taskbar"
start_host "$TB/win11" "$TB/app" 72x24 --shell win11
wait_until 30 overlay_shown || true
FALLBACK=$(fallback_rect "$(window_rect Shell_TrayWnd)")
check "without a UI Automation answer the face stands at the far end ($FALLBACK)" 'wait_until 5 "[ \"\$(window_rect SellvantoriumView)\" = \"\$FALLBACK\" ]"'
check "showing the face" 'alpha_in "$FALLBACK"'
shot 34-win11-fallback >/dev/null
# The top-level face answers the mouse as the joined one does.
face_tooltip() { report | awk -F'\t' '$1=="window" && $3=="tooltips_class32" && $9==1 {print $4; exit}'; }
xdotool mousemove $(centre "$FALLBACK")
sleep 0.2
xdotool mousemove_relative 1 0
check "resting the mouse on it shows the date" 'wait_until 5 "[ -n \"\$(face_tooltip)\" ]" && face_tooltip | grep -q " г\.$"'
check "a right click opens the menu there" 'open_menu "$FALLBACK" && [ "$(menu_items | head -1 | cut -f2)" = "Настройка даты/времени" ]'
xdotool key Escape
check "Escape closes it" 'wait_until 5 "! menu_open"'
xdotool mousemove 10 300
host_command "move-taskbar top"
TOP_FALLBACK=$(fallback_rect "0 0 $(xdotool getdisplaygeometry | cut -d' ' -f1) 48")
MOVED_MS=$(face_moves_to "$TOP_FALLBACK" || echo never)
check "the taskbar moved to the top edge: the face there within one second ($MOVED_MS ms)" '[ "$MOVED_MS" != never ] && [ "$MOVED_MS" -le 1000 ]'
check "showing the face at the top" 'alpha_in "$TOP_FALLBACK"'
shot 35-win11-top >/dev/null
host_command "resize-taskbar 40"
check "a thinner taskbar: the face centred across it again" 'wait_until 3 "[ \"\$(window_rect SellvantoriumView)\" = \"\$(fallback_rect \"0 0 \$(xdotool getdisplaygeometry | cut -d\" \" -f1) 40\")\" ]"'
host_command "hide-taskbar"
check "a hidden taskbar takes its top-level face along" 'wait_until 3 "! overlay_shown"'
host_command "show-taskbar"
check "and brings it back" 'wait_until 3 overlay_shown'
stop_host

step "scenario: Windows 11 with the clock that UI Automation finds"
start_host "$TB/win11-uia" "$TB/app" 72x24 --shell win11 --uia stand-in
wait_until 30 overlay_shown || true
BAR=$(window_rect Shell_TrayWnd)
read -r -a B <<<"$BAR"
UIA_CLOCK="$((B[2] - 172)) $((B[1] + 4)) $((B[2] - 92)) $((B[3] - 4))"
check "the face covers the clock element ($UIA_CLOCK)" 'wait_until 5 "[ \"\$(window_rect SellvantoriumView)\" = \"\$UIA_CLOCK\" ]"'
check "showing the face, the clock's own gone" 'alpha_in "$UIA_CLOCK"'
shot 36-win11-automation >/dev/null
stop_host

step "scenario: the real sellvantorium.exe beside a stand-in Windows 11 taskbar of another process"
CROSS="$TB/program"
mkdir -p "$CROSS"
cp "$BUILD_DIR/src/platform/win32/sellvantorium.exe" "$CROSS/"
cp -r "$TB/app/skins" "$CROSS/"
SCREEN_W=$(xdotool getdisplaygeometry | cut -d' ' -f1)
SCREEN_H=$(xdotool getdisplaygeometry | cut -d' ' -f2)
for start in "bottom 40 48" "top 48 40"; do
  read -r EDGE THICK THEN <<<"$start"
  start_taskbar_host "$TB/taskbar-$EDGE" --shell win11 --edge "$EDGE" --thickness "$THICK"
  wait_until 20 '[ -n "$(window_rect Shell_TrayWnd)" ]' || true
  start_program "$CROSS"
  for t in "$THICK" "$THEN"; do
    if [ "$t" != "$THICK" ]; then host_command "resize-taskbar $t"; fi
    if [ "$EDGE" = top ]; then BAR="0 0 $SCREEN_W $t"; else BAR="0 $((SCREEN_H - t)) $SCREEN_W $SCREEN_H"; fi
    FB=$(fallback_rect "$BAR")
    check "taskbar $t px at the $EDGE: the program's face at the far end ($FB)" 'wait_until 30 "[ \"\$(window_rect SellvantoriumView)\" = \"\$FB\" ]"'
    check "drawn there with the alpha face" 'alpha_in "$FB"'
  done
  shot "27-program-beside-taskbar-$EDGE" >/dev/null
  if [ "$EDGE" = bottom ]; then
    # The menu, and the chooser opened from it and cancelled: whichever window gets the
    # activation then, it is never the face. A face that held it would hand it on to the taskbar
    # when it hides for a fullscreen window, and so bring the taskbar up in front of that window.
    open_menu "$FB" || true
    xdotool key Escape
    check "the menu opened on the face closes with Escape" 'wait_until 5 "! menu_open"'
    # The items of another process's menu are not in the report: its second item by the keys.
    open_menu "$FB" || true
    xdotool key Down Down Return
    check "the chooser opens from it" 'wait_until 5 chooser_open'
    click_rect "$(window_rect Button "Отмена")"
    check "and Cancel closes it" 'wait_until 5 "! chooser_open"'
    xdotool mousemove 10 300
    sleep 0.5
    FRONT=$(foreground_class)
    check "no face has become the foreground window (${FRONT:-none})" '[ "$FRONT" != SellvantoriumView ] && [ "$FRONT" != SellvantoriumPicTime ]'
    host_command "fullscreen-on"
    check "a fullscreen window over the taskbar hides the face" 'wait_until 3 "! overlay_shown"'
    sleep 0.5
    FS=$(shot 28-program-fullscreen)
    check "and stays in front of the taskbar there, with the foreground ($(foreground_class))" '[ "$(count_colour "$FS" "$FB" 0,160,0)" -eq "$(rect_area "$FB")" ] && [ "$(foreground_class)" = SvStandInFullscreen ]'
    host_command "fullscreen-off"
    check "closing it brings the face back" 'wait_until 3 "[ \"\$(window_rect SellvantoriumView)\" = \"\$FB\" ]" && alpha_in "$FB"'
  fi
  # The report of what the program sees, written beside it (a report takes nothing a running
  # program holds).
  REPORT_FILE="$TB/taskbar-report-$EDGE.txt"
  wine "$CROSS/sellvantorium.exe" --taskbar-report "$(win_path "$REPORT_FILE")" --face 72x24
  REPORT_STATUS=$?
  check "--taskbar-report writes its report and ends ($REPORT_STATUS)" '[ "$REPORT_STATUS" -eq 0 ] && [ "$(head -1 "$REPORT_FILE" | tr -d "\r")" = "sellvantorium-window-tree 1" ]'
  check "with the stand-in's tree, its failed search and the decision for the far end" 'grep -q "^window .* \"Windows.UI.Composition.DesktopWindowContentBridge\" rect $BAR visible" "$REPORT_FILE" && grep -q "^automation .* failed" "$REPORT_FILE" && grep -q "^decision .* primary $EDGE fallback taskbar $BAR rect $FB .*windows11" "$REPORT_FILE"'
  if [ "$EDGE" = bottom ]; then
    # What the program holds, asked for by a later start and written by the program itself.
    COUNTS="$TB/resources.txt"
    rm -f "$COUNTS"
    COUNTS_STATUS=0
    wine "$CROSS/sellvantorium.exe" --resources "$(win_path "$COUNTS")" || COUNTS_STATUS=$?
    check "--resources hands the request to the running program and ends ($COUNTS_STATUS)" '[ "$COUNTS_STATUS" -eq 0 ]'
    count_of() { tr -d '\r' <"$COUNTS" | awk -v k="$1" '$1==k {print $2}'; }
    check "which writes its counts: a face, its picture and the owner window among the USER objects" \
      'wait_until 5 "[ -s \"$COUNTS\" ]" && [ "$(head -1 "$COUNTS")" = "sellvantorium-resources 1" ] && [ "$(count_of user-objects)" -ge 3 ] && [ "$(count_of gdi-objects)" -ge 1 ] && [ "$(count_of handles)" -ge 1 ] && [ "$(count_of threads)" -ge 1 ] && [ "$(count_of private-bytes)" -gt 0 ]'
    echo "  ($(tr '\n' ' ' <"$COUNTS" | cut -c1-160))"
  fi
  stop_program
  if [ "$EDGE" = bottom ]; then
    rm -f "$COUNTS"
    COUNTS_STATUS=0
    # A start that became the program would run on: the time limit ends it (124).
    timeout 20 wine "$CROSS/sellvantorium.exe" --resources "$(win_path "$COUNTS")" || COUNTS_STATUS=$?
    check "with no program running --resources ends with 1, starts none and writes nothing" \
      '[ "$COUNTS_STATUS" -eq 1 ] && [ ! -e "$COUNTS" ] && ! program_window_shown'
  fi
  stop_host
done

step "leak check: faces that follow the taskbars"
LEAKS_APP="$WORK/leaks-taskbars"
make_fixtures "$LEAKS_APP"
rm -f "$LEAKS_APP/skins/beta.qxs"
# Windows 11: a top-level face moved, hidden for a fullscreen window and shown again; Windows 10:
# faces of secondary taskbars made and closed as the taskbars come and go.
for shell in "win11 --uia stand-in" "win10-secondary"; do
  set +e
  # shellcheck disable=SC2086  # the options are words
  wine "$HOST_EXE" leaks --app "$(win_path "$LEAKS_APP")" --frames 2000 --restarts 10 --shell $shell | tee "$WORK/leaks-${shell%% *}.log"
  LEAKS_STATUS=${PIPESTATUS[0]}
  set -e
  check "GDI and USER objects stay flat while the faces follow the taskbars (${shell%% *})" '[ "$LEAKS_STATUS" -eq 0 ]'
done
