# shellcheck shell=bash
# The program's own windows in the system's light or dark mode, and the chooser's faces. In a
# copy of the prefix with AppsUseLightTheme 0 the about box and the chooser are dark, by their
# pixels (this Wine's uxtheme has no dark menus, so what the program paints itself is what can be
# seen); a change of the value with the system's broadcast turns the open chooser light and dark
# again within a second. Beside each name the chooser shows its face as the primary taskbar would
# (pixel for pixel as `qxskin render` draws it at that second on the taskbar's colour), animated
# while "Анимация" is ticked, a mark for a package that is no skin and another for one too large
# to be shown there. With 100 packages the program's private bytes are read by --resources
# before, while and after the chooser shows their faces.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

LD="$WORK/light-dark"
LD_BASE_PREFIX="$WINEPREFIX"
PERSONALIZE='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
TASKBAR=32,32,40
# The program's dark palette (platform/win32/appearance.cpp).
DARK_GROUND=32,32,32
DARK_LIST=25,25,25
DARK_TEXT=240,240,240
DARK_BUTTON=51,51,51
DARK_LINK=108,184,255
DARK_MARK=255,120,120

# The client rectangle of the first window of a class and text, in screen pixels.
ld_client_rect() {
  report | awk -F'\t' -v c="$1" -v t="$2" '$1=="window" && $3==c && $4==t {print $11, $12, $13, $14; exit}'
}
# Items of the chooser's list in their order: "name<TAB>left top right bottom".
ld_list_items() { report | awk -F'\t' '$1=="listitem" {print $4 "\t" $5 " " $6 " " $7 " " $8}'; }
# The face of a row: CELL_W x CELL_H at the left of the item, two pixels in (30 twips at 96 DPI),
# centred across it.
CELL_W=90
CELL_H=30
ld_cell() {
  local r=($1) top
  top=$((r[1] + (r[3] - r[1] - CELL_H) / 2))
  echo "$((r[0] + 2)) $top $((r[0] + 2 + CELL_W)) $((top + CELL_H))"
}
# Whether RECT lies inside LIST.
ld_inside() {
  local r=($1) l=($2)
  [ "${r[1]}" -ge "${l[1]}" ] && [ "${r[3]}" -le "${l[3]}" ]
}
# The colour of one pixel of IMAGE as R,G,B.
ld_colour_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}
# A point of the chooser's own ground: the bottom left corner of its client area.
ld_ground_point() {
  local c=($(ld_client_rect SellvantoriumSetup "Выбор скина"))
  echo "$((c[0] + 1)) $((c[3] - 2))"
}
ld_ground_is() {
  grab_screen | convert xwd:- "$LD/now.png" && [ "$(ld_colour_at "$LD/now.png" $(ld_ground_point))" = "$1" ]
}
# Every row of the list that is in view, checked on one screenshot: the faces against their
# renders (animation off), the marks by their colours. Prints what differs; false when any does.
ld_rows_checked() {
  local name="$1" list items line item rect cell diff bad=0 seen=0
  shot_in_one_second "$name" || return 1
  list=$(window_rect ListBox)
  while IFS=$'\t' read -r item rect; do
    [ -n "$item" ] || continue
    ld_inside "$rect" "$list" || continue
    cell=$(ld_cell "$rect")
    seen=$((seen + 1))
    case "$item" in
      damaged.qxs)
        [ "$(count_colour "$SHOT_DIR/$name.png" "$cell" "$MARK")" -ge 40 ] || { echo "    $item: no mark"; bad=1; } ;;
      beta.qxs)
        [ "$(count_colour "$SHOT_DIR/$name.png" "$cell" "$TASKBAR")" -ge "$(percent_of 80 "$cell")" ] ||
          { echo "    $item: not the taskbar's colour in a dotted frame"; bad=1; } ;;
      *)
        diff=$(differs_from_render "$SHOT_DIR/$name.png" "$LD_APP/skins/$item" "$SHOT_TIME" "$cell" 1 \
          "$BUTTON_FACE" "$TASKBAR" off)
        [ "$diff" -eq 0 ] || { echo "    $item at $cell: $diff pixels differ from its render"; bad=1; } ;;
    esac
    SEEN_ROWS+=" $item"
  done <<<"$(ld_list_items)"
  [ "$seen" -ge 3 ] || { echo "    only $seen rows in view"; bad=1; }
  [ "$bad" -eq 0 ]
}

step "scenario: the own windows in the dark, the chooser's faces, and a change of mode while it is open"
timeout 20 wineserver -w 2>/dev/null || true
rm -rf "$LD"
mkdir -p "$LD"
export WINEPREFIX="$LD/prefix"
cp -a "$LD_BASE_PREFIX" "$WINEPREFIX"
wine_run reg add "$PERSONALIZE" /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null 2>&1
LD_APP="$LD/app"
make_fixtures "$LD_APP"
cp "$BUILD_DIR"/skins/*.qxs "$LD_APP/skins/"
printf 'this is no skin package' >"$LD_APP/skins/damaged.qxs"
start_host "$LD/host" "$LD_APP" 90x30 --taskbar-colour "$TASKBAR"
check "the overlay appears" 'wait_until 30 overlay_shown'
check "the program takes the dark look of AppsUseLightTheme 0" 'wait_until 5 "report | grep -q \"^appearance.dark\""'
CLOCK=$(window_rect TrayClockWClass)

open_menu "$CLOCK"
click_rect "$(menu_item_rect "О программе")"
check "the about box opens" 'wait_until 5 about_open'
sleep 0.5
AB=$(shot 85-about-dark)
ABOUT=$(ld_client_rect SellvantoriumAbout "О программе")
check "its ground is dark ($ABOUT)" '[ "$(count_colour "$AB" "$ABOUT" "$DARK_GROUND")" -ge "$(percent_of 40 "$ABOUT")" ]'
check "its lines are light, the contact line light blue" '[ "$(count_colour "$AB" "$ABOUT" "$DARK_TEXT")" -ge 80 ] && [ "$(count_colour "$AB" "$ABOUT" "$DARK_LINK")" -ge 20 ]'
OKR=$(window_rect Button Ok)
check "its Ok button is dark with a light caption" '[ "$(count_colour "$AB" "$OKR" "$DARK_BUTTON")" -ge "$(percent_of 50 "$OKR")" ] && [ "$(count_colour "$AB" "$OKR" "$DARK_TEXT")" -ge 10 ]'
click_rect "$OKR"
wait_until 5 '! about_open' || true

open_menu "$CLOCK"
click_rect "$(menu_item_rect "Настройка оболочки")"
check "the chooser opens" 'wait_until 5 chooser_open'
sleep 1
CH=$(shot 86-chooser-dark)
SETUP=$(ld_client_rect SellvantoriumSetup "Выбор скина")
LIST=$(window_rect ListBox)
check "its ground is dark" '[ "$(ld_colour_at "$CH" $(ld_ground_point))" = "$DARK_GROUND" ]'
check "its list is dark with light names ($LIST)" '[ "$(count_colour "$CH" "$LIST" "$DARK_LIST")" -ge "$(percent_of 10 "$LIST")" ] && [ "$(count_colour "$CH" "$LIST" "$DARK_TEXT")" -ge 150 ]'
APPLY=$(window_rect Button "Применить")
check "its buttons and check box are dark, their captions light" '[ "$(count_colour "$CH" "$APPLY" "$DARK_BUTTON")" -ge "$(percent_of 40 "$APPLY")" ] && [ "$(count_colour "$CH" "$(window_rect Button "Анимация")" "$DARK_TEXT")" -ge 20 ]'
LD_NAMES=$(cd "$LD_APP/skins" && ls -- *.qxs | LC_ALL=C sort | tr '\n' ' ')
LD_COUNT=$(wc -w <<<"$LD_NAMES")
check "every row names its package, in the order of the names ($LD_COUNT)" '[ "$(ld_list_items | cut -f1 | tr "\n" " ")" = "$LD_NAMES" ]'
MARK="$DARK_MARK"
check "the package that is no skin shows its mark" \
  '[ "$(count_colour "$CH" "$(ld_cell "$(ld_list_items | awk -F"\t" "\$1==\"damaged.qxs\" {print \$2}")")" "$MARK")" -ge 40 ]'
check "and no message box came" '! report | grep -q -F "[!]Ошибка"'
# example.qxs animates while "Анимация" is ticked: two screens a little apart differ there.
EXAMPLE_CELL=$(ld_cell "$(ld_list_items | awk -F'\t' '$1=="example.qxs" {print $2}')")
sleep 0.3
CH2=$(shot 86-chooser-dark-a-moment-later)
check "the faces are animated while \"Анимация\" is ticked ($EXAMPLE_CELL)" '[ "$(count_differing "$CH" "$CH2" "$EXAMPLE_CELL")" -gt 0 ]'

FROM=$(now_ms)
host_command "apps-theme 1"
wait_until 3 '! ld_ground_is "$DARK_GROUND"' || true
LIGHT_MS=$(($(now_ms) - FROM))
sleep 0.3
CHL=$(shot 87-chooser-light)
BUTTON_FACE=$(ld_colour_at "$CHL" $(ld_ground_point))
check "AppsUseLightTheme 1 turns the open chooser light within a second (${LIGHT_MS} ms, its ground $BUTTON_FACE)" \
  '[ "$LIGHT_MS" -le 1000 ] && [ "$BUTTON_FACE" != "$DARK_GROUND" ] && report | grep -q "^appearance.light"'
check "light as the chooser always was: a white list" '[ "$(count_colour "$CHL" "$LIST" 255,255,255)" -ge "$(percent_of 10 "$LIST")" ] && [ "$(count_colour "$CHL" "$LIST" "$DARK_LIST")" -eq 0 ]'

# The faces at rest: each row against its render at that second.
click_rect "$(window_rect Button "Анимация")"
sleep 0.5
MARK=192,0,0
SEEN_ROWS=""
check "unticked, every face in view is its skin's face at that second on the taskbar's colour" 'ld_rows_checked 88-chooser-faces-light'
FIRST_ROWS="$SEEN_ROWS"

FROM=$(now_ms)
host_command "apps-theme 0"
wait_until 3 'ld_ground_is "$DARK_GROUND"' || true
DARK_MS=$(($(now_ms) - FROM))
check "AppsUseLightTheme 0 turns it dark again within a second (${DARK_MS} ms)" '[ "$DARK_MS" -le 1000 ] && ld_ground_is "$DARK_GROUND"'
# The rest of the list, scrolled into view by the mouse wheel.
xdotool mousemove $(centre "$LIST")
xdotool click --repeat 4 --delay 100 5
sleep 1
MARK="$DARK_MARK"
SEEN_ROWS=""
check "scrolled, the faces of the rows that came into view are theirs too" 'ld_rows_checked 89-chooser-faces-dark-scrolled'
ALL_ROWS=$(echo "$FIRST_ROWS $SEEN_ROWS" | tr ' ' '\n' | sort -u | grep -c .)
check "every one of the $LD_COUNT rows was seen and checked ($ALL_ROWS)" '[ "$ALL_ROWS" -eq "$LD_COUNT" ]'
click_rect "$(window_rect Button "Отмена")"
check "Cancel closes it" 'wait_until 5 "! chooser_open"'

# The splash, seen while the overlay restarts with beta (whose load takes long enough): in the
# dark its green is lighter, for the contrast of its lines.
choose_beta_grabbing "$CLOCK" "$LD/sequence" 60
SPLASH=$(report | awk -F'\t' '$1=="window" && $3=="SellvantoriumMain" {print $5, $6, $7, $8; exit}')
SPLASH_SHOT=""
for f in "$LD"/sequence/*.xwd; do
  convert "$f" "$LD/frame.png" 2>/dev/null || continue
  if [ "$(count_colour "$LD/frame.png" "$SPLASH" 0,176,0)" -ge 150 ]; then
    cp "$LD/frame.png" "$SHOT_DIR/91-splash-dark.png"
    SPLASH_SHOT="$SHOT_DIR/91-splash-dark.png"
    break
  fi
done
rm -rf "$LD/sequence"
check "the splash was seen in the dark, lighter green on black ($SPLASH)" \
  '[ -n "$SPLASH_SHOT" ] && [ "$(count_colour "$SPLASH_SHOT" "$SPLASH" 0,0,0)" -ge "$(percent_of 60 "$SPLASH")" ] && [ "$(count_colour "$SPLASH_SHOT" "$SPLASH" 0,128,0)" -eq 0 ]'
stop_host

step "scenario: the memory of the chooser's faces, 100 packages"
MEM="$LD/memory"
mkdir -p "$MEM/app/skins"
i=0
while [ "$i" -lt 100 ]; do
  for skin in "$BUILD_DIR"/skins/*.qxs; do
    [ "$i" -lt 100 ] || break
    cp "$skin" "$MEM/app/skins/$(printf 'skin%03d' "$i")-$(basename "$skin")"
    i=$((i + 1))
  done
done
start_host "$MEM/host" "$MEM/app" 90x30 --taskbar-colour "$TASKBAR"
check "the overlay appears" 'wait_until 30 overlay_shown'
CLOCK=$(window_rect TrayClockWClass)
sleep 1
# What the program holds, written by the program itself for a later start's --resources.
ld_resources() {
  rm -f "$1"
  wine_run --timeout 30 "$BUILD_DIR/src/platform/win32/sellvantorium.exe" --resources \
    "$(win_path "$1")" >/dev/null 2>&1 || true
  wait_until 5 "[ -s '$1' ]" || true
}
ld_private() { tr -d '\r' <"$1" | awk '$1=="private-bytes" {print $2}'; }
ld_mib() { awk -v b="$1" 'BEGIN {printf "%.2f", b / 1048576}'; }
ld_resources "$MEM/before.txt"
open_menu "$CLOCK"
click_rect "$(menu_item_rect "Настройка оболочки")"
wait_until 5 chooser_open || true
sleep 1
LIST=$(window_rect ListBox)
xdotool mousemove $(centre "$LIST")
# Down the whole list, a few rows at a time, each view given the time to make its faces.
for _ in $(seq 1 40); do
  xdotool click 5
  sleep 0.15
done
sleep 1
shot 90-chooser-100-packages >/dev/null
ld_resources "$MEM/during.txt"
click_rect "$(window_rect Button "Отмена")"
wait_until 5 '! chooser_open' || true
sleep 1
ld_resources "$MEM/after.txt"
B=$(ld_private "$MEM/before.txt")
D=$(ld_private "$MEM/during.txt")
A=$(ld_private "$MEM/after.txt")
echo "  private bytes: before $(ld_mib "${B:-0}") MiB, with the chooser's faces $(ld_mib "${D:-0}") MiB, after $(ld_mib "${A:-0}") MiB"
check "--resources answered before, during and after" '[ -n "$B" ] && [ -n "$D" ] && [ -n "$A" ]'
check "the chooser with 100 faces adds at most 16 MiB ($(ld_mib $((${D:-0} - ${B:-0}))) MiB)" '[ $((D - B)) -le $((16 << 20)) ]'
check "and gives it back when it closes ($(ld_mib $((${A:-0} - ${B:-0}))) MiB above before)" '[ $((A - B)) -le $((1 << 20)) ]'
stop_host
timeout 20 wineserver -w 2>/dev/null || true
export WINEPREFIX="$LD_BASE_PREFIX"
