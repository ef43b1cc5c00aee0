# shellcheck shell=bash
# One session with the fixture skins: switching skins, a double click, the about box, the
# chooser, a shell restart and the question before exit.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

# After Apply: the chooser is enabled again, with Apply disabled.
chooser_settled() {
  [ "$(window_flag SellvantoriumSetup "Выбор скина" enabled)" = 1 ] &&
    [ "$(window_flag Button "Применить" enabled)" = 0 ]
}
# The overlay is a new window, inside the new clock and covering it.
joined_new_clock() {
  local v
  v=$(overlay_handle)
  [ -n "$v" ] && [ "$v" != "$OLD_VIEW" ] &&
    [ "$(window_rect SellvantoriumView)" = "$(window_rect TrayClockWClass)" ]
}

step "scenario: choosing another skin shows the splash, then the new face"
FIX="$WORK/fixtures"
make_fixtures "$FIX"
start_host "$WORK/switch" "$FIX" 72x24
check "the overlay appears" 'wait_until 30 overlay_shown'
CLOCK=$(window_rect TrayClockWClass)
check "the first skin (alpha) is shown" 'wait_for_face "$FIX" alpha.qxs "$CLOCK"'
A=$(shot 04-alpha-face)
check "with its yellow digits" '[ "$(count_colour "$A" "$CLOCK" "$(fixture_colour "$FIX" alpha.qxs 3)")" -ge 40 ]'
sleep 1.2
A2=$(shot 04-alpha-face-a-second-later)
check "which change as the seconds go by" '[ "$(count_differing "$A" "$A2" "$CLOCK")" -gt 0 ] && face_is "$A2" "$FIX" alpha.qxs "$CLOCK"'
# Hovering shows today's long date.
WEEKDAYS=(Понедельник Вторник Среда Четверг Пятница Суббота Воскресенье)
MONTHS=(января февраля марта апреля мая июня июля августа сентября октября ноября декабря)
TODAY="${WEEKDAYS[$(($(date +%u) - 1))]}, $(date +%-d) ${MONTHS[$(($(date +%-m) - 1))]} $(date +%Y) г."
tooltip_shown() { report | awk -F'\t' '$1=="window" && $3=="tooltips_class32" && $9==1 {print $4; exit}'; }
xdotool mousemove $(centre "$CLOCK")
sleep 0.2
xdotool mousemove_relative 1 0
check "hovering the face shows the tooltip" 'wait_until 5 "[ -n \"\$(tooltip_shown)\" ]"'
check "with today's date: $TODAY" '[ "$(tooltip_shown)" = "$TODAY" ]'
sleep 0.3
T=$(shot 04-tooltip)
TIP=$(report | awk -F'\t' '$1=="window" && $3=="tooltips_class32" && $9==1 {print $5, $6, $7, $8; exit}')
check "drawn as a box with dark text ($TIP)" '[ -n "$TIP" ] && [ "$(count_matching "$T" "$TIP" "r+g+b<0.9")" -ge 30 ]'

open_menu "$CLOCK"
xdotool mousemove $(centre "$(menu_item_rect "Оболочка")")
wait_until 5 '[ -n "$(menu_item_rect beta.qxs)" ]' || true
BETA_ITEM=$(menu_item_rect beta.qxs)
# Screens as fast as they come while the overlay restarts.
SEQ="$WORK/sequence"
mkdir -p "$SEQ"
(for i in $(seq -w 1 60); do grab_screen >"$SEQ/$i.xwd" || true; done) &
SEQ_PID=$!
click_rect "$BETA_ITEM"
wait "$SEQ_PID" || true
SPLASH=$(report | awk -F'\t' '$1=="window" && $3=="SellvantoriumMain" {print $5, $6, $7, $8; exit}')
SPLASH_SHOT=""
for f in "$SEQ"/*.xwd; do
  convert "$f" "$SEQ/frame.png" 2>/dev/null || continue
  if [ "$(count_colour "$SEQ/frame.png" "$SPLASH" 0,128,0)" -ge 150 ]; then
    SPLASH_SHOT="$SHOT_DIR/05-splash.png"
    cp "$SEQ/frame.png" "$SPLASH_SHOT"
    break
  fi
done
rm -rf "$SEQ"
check "the splash was seen, dark green on black ($SPLASH)" '[ -n "$SPLASH_SHOT" ] && [ "$(count_colour "$SPLASH_SHOT" "$SPLASH" 0,0,0)" -ge "$(percent_of 60 "$SPLASH")" ]'
check "meanwhile the clock showed its own face" '[ -n "$SPLASH_SHOT" ] && [ "$(count_colour "$SPLASH_SHOT" "$CLOCK" 255,0,255)" -ge "$(percent_of 50 "$CLOCK")" ]'
check "then the new skin (beta) is shown" 'wait_for_face "$FIX" beta.qxs "$CLOCK"'
sleep 0.3
B=$(shot 06-beta-face)
check "with its white digits and nothing of alpha left" '[ "$(count_colour "$B" "$CLOCK" 255,255,255)" -ge 40 ] && [ "$(count_colour "$B" "$CLOCK" "$(fixture_colour "$FIX" alpha.qxs 2)")" -eq 0 ]'
check "and the splash is gone" '[ "$(count_colour "$B" "$SPLASH" 0,128,0)" -eq 0 ]'
check "qx.ini now names beta.qxs and keeps animation on" '[ "$(ini_line "$FIX/qx.ini" 4)" = beta.qxs ] && [ "$(ini_line "$FIX/qx.ini" 6)" = true ]'

step "scenario: a double click opens the date and time control panel"
# The panel is rundll32.exe of the system folder; this Wine has no Timedate.cpl, so it ends at
# once, but its process is seen.
rundll_seen() { ps -eo args | grep -q '[r]undll32\.exe'; }
check "nothing has started it yet" '! rundll_seen'
xdotool mousemove $(centre "$CLOCK")
sleep 0.2
xdotool click 1
sleep 0.8
check "a single left click starts nothing and opens no menu" '! rundll_seen && ! menu_open'
xdotool click 2
sleep 0.8
check "nor does a middle click" '! rundll_seen && ! menu_open'
xdotool click --repeat 2 --delay 80 1
check "a double click starts rundll32.exe" 'wait_until 5 rundll_seen'
check "and the face goes on" 'host_running && wait_for_face "$FIX" beta.qxs "$CLOCK" 5'

step "scenario: the about box animates"
open_menu "$CLOCK"
click_rect "$(menu_item_rect "О программе")"
check "the about box opens with its caption" 'wait_until 5 about_open'
sleep 0.4
P=$(shot 07-about)
VIEW=$(window_rect SellvantoriumPicture)
OK=$(window_rect Button Ok)
V=($VIEW)
O=($OK)
LABELS="$((V[2] + 4)) ${V[1]} $((O[0] - 2)) ${V[3]}"
# Four quick screens over about half of the 400 ms loop: the view shows more than one frame.
ANIM="$WORK/animation"
mkdir -p "$ANIM"
for i in 1 2 3 4; do
  grab_screen >"$ANIM/$i.xwd" || true
  sleep 0.09
done
for i in 1 2 3 4; do convert "$ANIM/$i.xwd" "$ANIM/$i.png"; done
cp "$ANIM/3.png" "$SHOT_DIR/07-about-a-moment-later.png"
distinct_views() {
  local i
  for i in 1 2 3 4; do
    convert "$ANIM/$i.png" -crop "$(crop_geometry "$VIEW")" +repage -alpha off rgb:- | md5sum
  done | sort -u | wc -l
}
check "its animation view shows a picture ($VIEW)" '[ "$(count_colours "$P" "$VIEW")" -ge 8 ]'
check "which moves: four quick screens show more than one frame" '[ "$(distinct_views)" -ge 2 ]'
check "while the labels beside it stay as they are" '[ "$(count_differing "$P" "$ANIM/3.png" "$LABELS")" -eq 0 ] && [ "$(count_colours "$P" "$LABELS")" -ge 3 ]'
check "the contact line is blue" '[ "$(count_matching "$P" "$LABELS" "b>0.8 && r<0.3 && g<0.3")" -ge 20 ]'
click_rect "$OK"
check "Ok closes it" 'wait_until 5 "! about_open"'

step "scenario: the chooser's Apply, then Cancel"
open_menu "$CLOCK"
click_rect "$(menu_item_rect "Настройка оболочки")"
check "the chooser opens" 'wait_until 5 chooser_open'
sleep 0.4
shot 08-chooser >/dev/null
check "with the current skin selected" '[ "$(selected_list_item)" = beta.qxs ]'
click_rect "$(list_item_rect alpha.qxs)"
check "a click selects alpha.qxs" 'wait_until 3 "[ \"\$(selected_list_item)\" = alpha.qxs ]"'
click_rect "$(window_rect Button "Применить")"
check "Apply writes alpha.qxs" 'wait_until 10 "ini_names \"$FIX\" alpha.qxs"'
check "and the overlay shows alpha again" 'wait_for_face "$FIX" alpha.qxs "$CLOCK"'
check "the dialog stays open, enabled again, with Apply disabled" 'wait_until 5 chooser_settled'
shot 09-applied >/dev/null
click_rect "$(window_rect Button "Отмена")"
check "Cancel closes the dialog" 'wait_until 5 "! chooser_open"'
check "and puts back what was in force when it opened (beta.qxs)" 'wait_until 10 "ini_names \"$FIX\" beta.qxs"'
check "the overlay shows beta again" 'wait_for_face "$FIX" beta.qxs "$CLOCK" 20'
shot 10-cancelled >/dev/null

step "scenario: the shell starts again and the overlay joins the new clock"
OLD_VIEW=$(overlay_handle)
host_command restart-shell
check "a new overlay covers the new clock" 'wait_until 15 joined_new_clock'
check "showing beta" 'wait_for_face "$FIX" beta.qxs "$(window_rect TrayClockWClass)"'
shot 11-after-shell-restart >/dev/null

step "scenario: exit asks first"
exit_box() { xdotool search --name 'Sellvantorium v\.3\.0\.0\.2' 2>/dev/null | head -1; }
no_button() { report | awk -F'\t' '$1=="window" && $3=="Button" && $4 ~ /No|Нет/ && $9==1 {print $5, $6, $7, $8; exit}'; }
open_menu "$CLOCK"
click_rect "$(menu_item_rect "Выход")"
check "the question box appears" 'wait_until 5 "[ -n \"\$(exit_box)\" ]"'
sleep 0.3
shot 12-exit-question >/dev/null
check "it asks the question" 'report | grep -q -F "Вы действительно хотите выйти из программы?"'
click_rect "$(no_button)"
check "No leaves the program running with its face" 'wait_until 5 "[ -z \"\$(exit_box)\" ]" && host_running && wait_for_face "$FIX" beta.qxs "$CLOCK" 5'
open_menu "$CLOCK"
click_rect "$(menu_item_rect "Выход")"
wait_until 5 '[ -n "$(exit_box)" ]' || true
xdotool key Return
check "Yes ends the process" 'wait_until 10 "! host_running"'
stop_host
