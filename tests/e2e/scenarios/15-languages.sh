# shellcheck shell=bash
# The program in its user's language. Under this Wine LC_ALL sets the display language, the
# regional format and the ANSI code page together: the program runs in an English, German,
# Ukrainian, Russian and French Windows, each without the per-user value "Language" and with one,
# and speaks in its menu, its chooser, its about box and its exit question the texts of its
# table for the language the rule chooses (the value first, then the display language, then
# English), read back from the window report; the tooltip is the system's long date, or in
# Russian the program's own. Then each window in German at 192 DPI, as screenshots.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

LANG_DIR="$E2E_ROOT/src/ui/lang"
# The text of KEY in the language file of CODE, as the program has it compiled in.
lang_text() { sed -n "s/^${2//./\\.} = //p" "$LANG_DIR/$1.txt" | head -1; }
# The items of the popup menu as the table words them, separators empty, joined by "|".
lang_menu() {
  local c="$1"
  printf '%s||%s||%s||%s' "$(lang_text "$c" menu.setDateTime)|$(lang_text "$c" menu.setup)" \
    "$(lang_text "$c" menu.skins)" "$(lang_text "$c" menu.about)" "$(lang_text "$c" menu.exit)"
}
shown_menu() { menu_items | cut -f2 | paste -sd "|"; }
window_shown() { [ -n "$(window_rect "$1" "$2")" ]; }
# The texts of the visible child windows of a class, one a line.
child_texts() { report | awk -F'\t' -v c="$1" '$1=="window" && $3==c && $9==1 {print $4}'; }
# The rectangle of the Nth button of the visible message box: its children follow it in the
# report.
box_button_rect() {
  report | awk -F'\t' -v n="$1" '
    $1=="window" && $3=="#32770" && $9==1 {inbox=1; next}
    inbox && $1=="window" && $3!="Button" && $3!="Static" {inbox=0}
    inbox && $1=="window" && $3=="Button" && ++k==n {print $5, $6, $7, $8; exit}'
}
box_text() {
  report | awk -F'\t' '
    $1=="window" && $3=="#32770" && $9==1 {inbox=1; next}
    inbox && $1=="window" && $3!="Button" && $3!="Static" {inbox=0}
    inbox && $1=="window" && $3=="Static" && $4!="" {print $4; exit}'
}
box_open() { [ -n "$(window_rect "#32770")" ]; }
# Today's long date as glibc writes it for the locale (the same words as Wine's for these two).
long_date() {
  case "$1" in
    en_US.UTF-8) LC_ALL=en_US.UTF-8 date +"%A, %B %-d, %Y" ;;
    de_DE.UTF-8) LC_ALL=de_DE.UTF-8 date +"%A, %-d. %B %Y" ;;
  esac
}

LANG_FIX="$WORK/languages"
make_fixtures "$LANG_FIX"
CASE=0
# language_case LOCALE VALUE EXPECTED [whole]: the host under LC_ALL=LOCALE with the value VALUE
# (none when empty); "whole" goes through every window, otherwise the menu alone.
language_case() {
  local locale="$1" value="$2" code="$3" whole="${4-}"
  CASE=$((CASE + 1))
  local said="value ${value:-none}"
  step "scenario: the program in ${locale%%.*} with the $said speaks $code"
  set_program_language "$value"
  LC_ALL="$locale" start_host "$WORK/language-$CASE" "$LANG_FIX" 72x24
  check "the overlay appears" 'wait_until 30 overlay_shown'
  local clock
  clock=$(window_rect TrayClockWClass)
  check "the program speaks $code" '[ "$(program_speaks)" = "$code" ]'
  check "its menu: $(lang_menu "$code")" 'open_menu "$clock" && [ "$(shown_menu)" = "$(lang_menu "$code")" ]'
  if [ -z "$whole" ]; then
    xdotool key Escape
    stop_host
    return
  fi
  local ok cancel apply animation caption about
  caption=$(lang_text "$code" chooser.caption)
  click_rect "$(menu_item_rect "$(lang_text "$code" menu.setup)")"
  check "the chooser \"$caption\"" 'wait_until 5 "window_shown SellvantoriumSetup \"\$caption\""'
  ok=$(lang_text "$code" chooser.ok)
  cancel=$(lang_text "$code" chooser.cancel)
  apply=$(lang_text "$code" chooser.apply)
  animation=$(lang_text "$code" chooser.animation)
  sleep 0.4
  shot "15-$code-${locale%%.*}-chooser" >/dev/null
  check "with \"$animation\", \"$ok\", \"$cancel\" and \"$apply\"" \
    '[ "$(child_texts Button | paste -sd "|")" = "$animation|$ok|$cancel|$apply" ]'
  click_rect "$(window_rect Button "$cancel")"
  check "Cancel closes it" 'wait_until 5 "! window_shown SellvantoriumSetup \"\$caption\""'
  about=$(lang_text "$code" about.caption)
  open_menu "$clock"
  click_rect "$(menu_item_rect "$(lang_text "$code" menu.about)")"
  check "the about box \"$about\" with \"$(lang_text "$code" about.ok)\"" \
    'wait_until 5 "window_shown SellvantoriumAbout \"\$about\"" && [ "$(child_texts Button)" = "$(lang_text "$code" about.ok)" ]'
  sleep 0.4
  shot "15-$code-${locale%%.*}-about" >/dev/null
  click_rect "$(window_rect Button "$(lang_text "$code" about.ok)")"
  wait_until 5 '! window_shown SellvantoriumAbout "$about"' || true
  open_menu "$clock"
  click_rect "$(menu_item_rect "$(lang_text "$code" menu.exit)")"
  check "the exit question \"$(lang_text "$code" message.exitQuestion)\"" \
    'wait_until 5 box_open && [ "$(box_text)" = "$(lang_text "$code" message.exitQuestion)" ] && [ "$(window_rect "#32770" "Sellvantorium v.3.0.0.2")" != "" ]'
  click_rect "$(box_button_rect 2)"
  check "No leaves the program running" 'wait_until 5 "! box_open" && host_running && overlay_shown'
  local tooltip expected
  tooltip=$(face_tooltip)
  expected=$(long_date "$locale")
  if [ "$code" = ru ]; then
    check "its tooltip is the Russian long date ($tooltip)" '[[ "$tooltip" == *" $(date +%Y) г." ]]'
  elif [ -n "$expected" ]; then
    check "its tooltip is the system's long date ($tooltip)" '[ "$tooltip" = "$expected" ]'
  else
    check "its tooltip is the system's long date ($tooltip)" '[[ "$tooltip" == *"$(date +%Y)"* && "$tooltip" != *" г." ]]'
  fi
  stop_host
}

# Without the value: the display language, or English where the program has none.
language_case en_US.UTF-8 "" en whole
language_case de_DE.UTF-8 "" de whole
language_case uk_UA.UTF-8 "" uk whole
language_case ru_RU.UTF-8 "" ru whole
language_case fr_FR.UTF-8 "" en whole
# With it: the value wins, in any case and with a region; one that names no language is passed
# over.
language_case en_US.UTF-8 de de
language_case de_DE.UTF-8 uk uk
language_case uk_UA.UTF-8 DE-at de
language_case ru_RU.UTF-8 en en
language_case fr_FR.UTF-8 ru ru
language_case de_DE.UTF-8 fr de

# --- Each window in German at 192 DPI -------------------------------------------------------------
step "scenario: each window in German at 192 DPI"
set_program_language ""
LANG_BASE_PREFIX="$WINEPREFIX"
timeout 20 wineserver -w 2>/dev/null || true
export WINEPREFIX="$WORK/prefix-de-192"
rm -rf "$WINEPREFIX"
cp -a "$LANG_BASE_PREFIX" "$WINEPREFIX"
wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
LC_ALL=de_DE.UTF-8 start_host "$WORK/language-de-192" "$LANG_FIX" 144x48 --thickness 60
check "the overlay appears" 'wait_until 30 overlay_shown'
CLOCK=$(window_rect TrayClockWClass)
check "in German" '[ "$(program_speaks)" = de ]'
open_menu "$CLOCK"
sleep 0.3
shot 25-german-192-menu >/dev/null
click_rect "$(menu_item_rect "$(lang_text de menu.setup)")"
wait_until 5 'window_shown SellvantoriumSetup "$(lang_text de chooser.caption)"' || true
sleep 0.6
shot 26-german-192-chooser >/dev/null
dpi_of() { report | awk -F'\t' -v c="$1" '$1=="window" && $3==c {print $15; exit}'; }
check "the chooser at 192 DPI, \"$(lang_text de chooser.apply)\" in it" \
  '[ "$(dpi_of SellvantoriumSetup)" = 192 ] && [ -n "$(window_rect Button "$(lang_text de chooser.apply)")" ]'
click_rect "$(window_rect Button "$(lang_text de chooser.cancel)")"
wait_until 5 '! window_shown SellvantoriumSetup "$(lang_text de chooser.caption)"' || true
open_menu "$CLOCK"
click_rect "$(menu_item_rect "$(lang_text de menu.about)")"
wait_until 5 'window_shown SellvantoriumAbout "$(lang_text de about.caption)"' || true
sleep 0.6
shot 27-german-192-about >/dev/null
check "the about box at 192 DPI" '[ "$(dpi_of SellvantoriumAbout)" = 192 ]'
click_rect "$(window_rect Button "$(lang_text de about.ok)")"
wait_until 5 '! window_shown SellvantoriumAbout "$(lang_text de about.caption)"' || true
open_menu "$CLOCK"
click_rect "$(menu_item_rect "$(lang_text de menu.exit)")"
wait_until 5 box_open || true
sleep 0.4
shot 28-german-192-exit-question >/dev/null
check "the exit question in German" '[ "$(box_text)" = "$(lang_text de message.exitQuestion)" ]'
click_rect "$(box_button_rect 2)"
check "No leaves it running" 'wait_until 5 "! box_open" && host_running'
stop_host
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
export WINEPREFIX="$LANG_BASE_PREFIX"
# The scenarios after this one read the Russian texts.
set_program_language ru
