#!/usr/bin/env bash
# The Windows build under Wine: the Windows unit tests, the GDI/USER leak check, and the
# end-to-end scenarios a user would go through, on a virtual display with real mouse input, each
# checked on the pixels of its screenshots. The screenshots stay in build/windows/e2e-shots/.
#
# The program runs inside the end-to-end host, which makes a stand-in taskbar in its own process
# (this Wine draws no child window of another process) and calls the program's entry function.
#
# Environment: SV_JOBS the build parallelism; SV_E2E_UNIT=0 leaves the Windows unit tests out.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
E2E_ROOT="$PWD"
source tests/e2e/lib.sh

ensure_packages cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest \
  wine wine64 xvfb xdotool x11-apps imagemagick
jobs="${SV_JOBS:-$(nproc)}"
WORK="$BUILD_DIR/e2e"

step() { printf '\n==== %s\n' "$*"; }

PASSED=0
FAILED=0
# check DESCRIPTION CONDITION: counts and prints the outcome of a shell condition.
check() {
  if eval "$2"; then
    PASSED=$((PASSED + 1))
    echo "  ok    $1"
  else
    FAILED=$((FAILED + 1))
    echo "  FAIL  $1"
  fi
}

cleanup() {
  stop_host || true
  timeout 20 wineserver -w 2>/dev/null || true
  stop_display
}
trap cleanup EXIT

ini_line() { sed -n "${2}p" "$1" 2>/dev/null | tr -d '\r'; }
fixture_colour() { awk -v f="$2" -v k="$3" '$1==f {print $k}' "$1/fixtures.txt"; }
percent_of() { echo $(($(rect_area "$2") * $1 / 100)); }

# The visible clock face is skin SKIN when most of the clock shows its ground colour.
face_is() {
  local image="$1" app="$2" skin="$3" clock="$4"
  [ "$(count_colour "$image" "$clock" "$(fixture_colour "$app" "$skin" 2)")" -ge "$(percent_of 55 "$clock")" ]
}

# The fixture face shown now, checked on a fresh screenshot.
wait_for_face() {
  local app="$1" skin="$2" clock="$3" tmp="$WORK/now.png"
  wait_until "${4:-15}" "grab_screen | convert xwd:- '$tmp' && face_is '$tmp' '$app' '$skin' '$clock'"
}

overlay_shown() { [ -n "$(window_rect SellvantoriumView)" ]; }
overlay_handle() { report | awk -F'\t' '$1=="window" && $3=="SellvantoriumView" && $9==1 {print $2; exit}'; }
menu_open() { [ -n "$(window_rect "#32768")" ]; }
submenu_open() { [ "$(menu_items | wc -l)" -gt 8 ]; }
ticked_items() { menu_items | awk -F'\t' '$3==1 {print $2}'; }
about_open() { [ -n "$(window_rect SellvantoriumAbout "О программе")" ]; }
chooser_open() { [ -n "$(window_rect SellvantoriumSetup "Выбор скина")" ]; }
chooser_settled() {
  [ "$(window_flag SellvantoriumSetup "Выбор скина" enabled)" = 1 ] &&
    [ "$(window_flag Button "Применить" enabled)" = 0 ]
}
ini_names() { [ "$(ini_line "$1/qx.ini" 4)" = "$2" ]; }
# The overlay is a new window, inside the new clock and covering it.
joined_new_clock() {
  local v
  v=$(overlay_handle)
  [ -n "$v" ] && [ "$v" != "$OLD_VIEW" ] &&
    [ "$(window_rect SellvantoriumView)" = "$(window_rect TrayClockWClass)" ]
}
program_window_shown() {
  report | awk -F'\t' '$1=="window" && $3 ~ /^Sellvantorium(View|Main|Setup|About)$/ && $9==1' | grep -q .
}

open_menu() {
  xdotool mousemove $(centre "$1")
  sleep 0.1
  xdotool click 3
  wait_until 5 menu_open
}

# Dark pixels in the check-mark column of a menu item.
tick_pixels() {
  local r=($2)
  count_matching "$1" "${r[0]} ${r[1]} $((r[0] + 14)) ${r[3]}" 'r+g+b<0.6'
}

# --- Build and prefix -----------------------------------------------------------------------------

step "Windows build"
cmake --preset windows >/dev/null
wine_prefix_ready
cmake --build --preset windows -j "$jobs"
rm -rf "$WORK" "$SHOT_DIR"
mkdir -p "$WORK" "$SHOT_DIR"
start_display
echo "virtual display $DISPLAY"

if [ "${SV_E2E_UNIT:-1}" != 0 ]; then
  step "Windows unit tests under Wine"
  wine_server_keep
  check "every Windows unit test passes under Wine" 'ctest --test-dir "$BUILD_DIR" -j "$jobs" --output-on-failure'
  wine_server_end
fi

# --- Scenarios -------------------------------------------------------------------------------------

# The fixture skins (alpha, beta) of the scenarios that tell skins apart by colour.
make_fixtures() {
  rm -rf "$1"
  mkdir -p "$1"
  wine "$HOST_EXE" make-skins "$(win_path "$1/skins")"
}

step "scenario: first start with the bundled skins"
BUNDLED="$WORK/bundled"
mkdir -p "$BUNDLED/skins"
if compgen -G "$BUILD_DIR/skins/*.qxs" >/dev/null; then
  cp "$BUILD_DIR"/skins/*.qxs "$BUNDLED/skins/"
else
  echo "  (no bundled skins in this build: the fixture skins stand in)"
  make_fixtures "$WORK/bundled-fixtures"
  cp "$WORK"/bundled-fixtures/skins/*.qxs "$BUNDLED/skins/"
fi
FIRST_SKIN=$(ls "$BUNDLED/skins" | LC_ALL=C sort | head -1)
start_host "$WORK/first-start" "$BUNDLED" 80x24
check "the overlay appears" 'wait_until 30 overlay_shown'
CLOCK=$(window_rect TrayClockWClass)
check "it covers the clock exactly ($CLOCK)" '[ "$(window_rect SellvantoriumView)" = "$CLOCK" ]'
sleep 0.6
A=$(shot 01-first-start)
check "no pixel of the clock's own magenta face shows through" '[ "$(count_colour "$A" "$CLOCK" 255,0,255)" -eq 0 ]'
check "the face has colours of its own" '[ "$(count_colours "$A" "$CLOCK")" -ge 6 ]'
INI="$BUNDLED/qx.ini"
check "qx.ini has ten lines, each ending in CR LF" '[ "$(wc -l <"$INI")" -eq 10 ] && [ "$(grep -c $'"'"'\r$'"'"' "$INI")" -eq 10 ]'
check "qx.ini names the first skin ($FIRST_SKIN) with animation on" \
  '[ "$(ini_line "$INI" 1)" = "SELLVANTORIUM FOR WIN9x/ME/NT/XP VERSION 3.x" ] && [ "$(ini_line "$INI" 2)" = "============================================" ] && [ "$(ini_line "$INI" 3)" = "[skin]" ] && [ "$(ini_line "$INI" 4)" = "$FIRST_SKIN" ] && [ "$(ini_line "$INI" 5)" = "[animation]" ] && [ "$(ini_line "$INI" 6)" = true ] && [ "$(ini_line "$INI" 7)" = "[end]" ]'

step "scenario: a right click shows the menu with the skins and the tick on the current one"
check "the popup menu opens" 'open_menu "$CLOCK"'
sleep 0.3
M=$(shot 02-menu)
MENU=$(window_rect "#32768")
check "its items in order" '[ "$(menu_items | cut -f2 | paste -sd "|")" = "Настройка даты/времени|Настройка оболочки||Оболочка||О программе||Выход" ]'
check "it is drawn on the screen ($MENU)" '[ "$(count_differing "$A" "$M" "$MENU")" -gt "$(percent_of 30 "$MENU")" ]'
xdotool mousemove $(centre "$(menu_item_rect "Оболочка")")
check "hovering \"Оболочка\" opens the skin submenu" 'wait_until 5 submenu_open'
sleep 0.3
S=$(shot 03-skin-submenu)
SKIN_ITEMS=$(menu_items | awk -F'\t' '$2 ~ /\.qxs$/ {print $2}' | paste -sd "|")
check "one item per skin package ($SKIN_ITEMS)" '[ "$SKIN_ITEMS" = "$(ls "$BUNDLED/skins" | LC_ALL=C sort | paste -sd "|")" ]'
check "only the current skin is ticked" '[ "$(ticked_items)" = "$FIRST_SKIN" ]'
check "its tick is drawn" '[ "$(tick_pixels "$S" "$(menu_item_rect "$FIRST_SKIN")")" -ge 4 ]'
xdotool key Escape
sleep 0.2
xdotool key Escape
check "Escape closes the menus" 'wait_until 5 "! menu_open"'
stop_host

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

# --- GDI and USER objects --------------------------------------------------------------------------

step "leak check: 10,000 frames and 50 restarts"
LEAK="$WORK/leaks"
make_fixtures "$LEAK"
rm -f "$LEAK/skins/beta.qxs"
set +e
wine "$HOST_EXE" leaks --app "$(win_path "$LEAK")" --frames 10000 --restarts 50 | tee "$WORK/leaks.log"
LEAK_STATUS=${PIPESTATUS[0]}
set -e
check "GDI and USER objects stay flat" '[ "$LEAK_STATUS" -eq 0 ]'

step "screenshots in $SHOT_DIR"
ls "$SHOT_DIR"
echo
echo "e2e: $PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
