# shellcheck shell=bash
# The first start with the bundled skins, and the menu a right click opens over its face.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

# Dark pixels in the check-mark column of a menu item.
tick_pixels() {
  local r=($2)
  count_matching "$1" "${r[0]} ${r[1]} $((r[0] + 14)) ${r[3]}" 'r+g+b<0.6'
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
