# shellcheck shell=bash
# A skin author at work: qxskin.exe watch over a source folder while the program runs, each save
# on the taskbar at once through sellvantorium.exe --try, a broken picture that keeps the last
# good face, a skin chosen in the menu that ends the try, Ctrl+C; then a first start with --try.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

try_pixel_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 \
    -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}
# The pixels of the clock on a fresh screenshot NAME that differ from the render of PACKAGE at
# the second the screenshot was taken; the ground around the face is the clock's top-left pixel.
try_differs() {
  local name="$1" package="$2"
  if ! shot_in_one_second "$name"; then
    echo 99999
    return
  fi
  local ground
  ground=$(try_pixel_at "$SHOT_DIR/$name.png" "${CLOCK%% *}" "$(cut -d' ' -f2 <<<"$CLOCK")")
  differs_from_render "$SHOT_DIR/$name.png" "$package" "$SHOT_TIME" "$CLOCK" 1 "$ground"
}
# The package the source folder makes now, packed by the scenario itself: the face to expect.
try_expected() {
  wine "$TRY_QX" pack "$(win_path "$TRY_SRC")" -o "$(win_path "$1")" >/dev/null 2>&1 || true
}
try_program_folder() { printf '%s\n%s\n' "$(md5sum <"$TRY_APP/qx.ini")" "$(ls -A "$TRY_APP/skins")"; }
try_face_now_is() {
  local d
  d=$(try_differs "$1" "$2")
  echo "  ($d pixels of the clock differ from the render of $(basename "$2"))"
  [ "$d" -eq 0 ]
}

step "scenario: qxskin watch shows each save on the taskbar (sellvantorium.exe --try)"
TRY="$WORK/try"
TRY_APP="$TRY/app"
TRY_SRC="$TRY/src"
TRY_TOOLS="$TRY/tools"
TRY_QX="$TRY_TOOLS/qxskin.exe"
make_fixtures "$TRY_APP"
mkdir -p "$TRY_TOOLS"
# qxskin.exe finds sellvantorium.exe beside itself, as they ship.
cp "$BUILD_DIR/src/platform/win32/sellvantorium.exe" "$BUILD_DIR/tools/qxskin/qxskin.exe" "$TRY_TOOLS/"
wine "$TRY_QX" new "$(win_path "$TRY_SRC")" >/dev/null 2>&1 || true
AUTHORED=$(ls -A "$TRY_SRC")
start_host "$TRY/host" "$TRY_APP" 72x24
check "the overlay appears" 'wait_until 30 overlay_shown'
CLOCK=$(window_rect TrayClockWClass)
check "with the chosen skin (alpha)" 'wait_for_face "$TRY_APP" alpha.qxs "$CLOCK"'
PROGRAM_FOLDER=$(try_program_folder)

wine "$TRY_QX" watch "$(win_path "$TRY_SRC")" -o "$(win_path "$TRY/face.bmp")" \
  >"$TRY/watch.log" 2>"$TRY/watch.err" &
WATCH_PID=$!
check "the watch packs and renders the folder" 'wait_until 20 "[ -f \"$TRY/face.bmp\" ]"'
check "and shows it on the taskbar with sellvantorium.exe --try" \
  'wait_until 20 "grep -q \"shown on the taskbar by\" \"$TRY/watch.log\""'
try_expected "$TRY/first.qxs"
check "the clock shows the source folder's face, pixel for pixel as qxskin renders it" \
  'wait_until 5 "try_face_now_is 40-try-first \"$TRY/first.qxs\""'
check "qx.ini and skins\\ are as they were, no temp catalog left" \
  '[ "$(try_program_folder)" = "$PROGRAM_FOLDER" ]'

# A save of the background in the author's editor: a 24-bit BMP of another colour.
FIRST_FACE=$(md5sum <"$TRY/face.bmp")
convert -size 48x16 xc:'rgb(0,0,255)' -type TrueColor BMP3:"$TRY/blue.bmp" || true
SAVED_AT=$(now_ms)
cp "$TRY/blue.bmp" "$TRY_SRC/back.bmp" || true
wait_until 10 '[ "$(grep -c "shown on the taskbar by" "$TRY/watch.log")" -ge 2 ]' || true
echo "  (from the save to the end of the hand-over: $(($(now_ms) - SAVED_AT)) ms, under Wine)"
try_expected "$TRY/second.qxs"
check "a save is rendered again" 'wait_until 10 "[ \"\$(md5sum <\"$TRY/face.bmp\")\" != \"$FIRST_FACE\" ]"'
check "and shown on the taskbar" 'wait_until 10 "try_face_now_is 41-try-saved \"$TRY/second.qxs\""'
check "packed once for the save" '[ "$(grep -c " packing " "$TRY/watch.log")" -eq 2 ]'

# A save that breaks the picture: the error is printed, the last good face stays.
SECOND_FACE=$(md5sum <"$TRY/face.bmp")
printf 'BM not a picture' >"$TRY_SRC/back.bmp"
check "a broken BMP prints its error" \
  'wait_until 10 "grep -q \"back.bmp is no picture the program can load\" \"$TRY/watch.err\""'
sleep 0.5
check "and the taskbar keeps the last good face" 'try_face_now_is 42-try-broken "$TRY/second.qxs"'
check "so does the rendered face" '[ "$(md5sum <"$TRY/face.bmp")" = "$SECOND_FACE" ]'
check "qx.ini and skins\\ are still as they were" '[ "$(try_program_folder)" = "$PROGRAM_FOLDER" ]'

step "scenario: a skin chosen in the menu ends the try"
# The watch runs on until Ctrl+C below: nothing on the way may end the script early.
open_menu "$CLOCK" || true
xdotool mousemove $(centre "$(menu_item_rect "Оболочка")") || true
wait_until 5 '[ -n "$(menu_item_rect beta.qxs)" ]' || true
shot 43-try-menu >/dev/null || true
check "while the package is tried out, no skin of the menu is ticked" \
  '[ -n "$(menu_item_rect beta.qxs)" ] && [ -z "$(ticked_items)" ]'
click_rect "$(menu_item_rect beta.qxs)" || true
check "the chosen skin (beta) is shown" 'wait_for_face "$TRY_APP" beta.qxs "$CLOCK" 20'
check "and qx.ini names it" 'wait_until 5 "ini_names \"$TRY_APP\" beta.qxs"'
sleep 1
check "the tried face does not come back" 'shot_in_one_second 44-try-ended && face_is "$SHOT_DIR/44-try-ended.png" "$TRY_APP" beta.qxs "$CLOCK"'

step "scenario: Ctrl+C ends the watch and leaves the source folder alone"
PACKAGE_WIN=$(tr -d '\r' <"$TRY/watch.log" | sed -n 's/.*the package is "\(.*\)"$/\1/p' | head -1 || true)
PACKAGE_UNIX=$(winepath -u "$PACKAGE_WIN" 2>/dev/null || true)
check "the package was in a folder of the watch's own ($PACKAGE_WIN)" '[ -n "$PACKAGE_UNIX" ] && [ -f "$PACKAGE_UNIX" ]'
kill -INT "$WATCH_PID" 2>/dev/null || true
check "Ctrl+C ends the watch" 'wait_until 10 "! kill -0 $WATCH_PID 2>/dev/null"'
WATCH_STATUS=0
wait "$WATCH_PID" 2>/dev/null || WATCH_STATUS=$?
check "cleanly, with status 0" '[ "$WATCH_STATUS" -eq 0 ] && grep -q "stopped watching" "$TRY/watch.log"'
check "the package went with the watch's folder" '[ ! -e "$(dirname "$PACKAGE_UNIX")" ]'
check "the source folder holds only what its author put there" '[ "$(ls -A "$TRY_SRC")" = "$AUTHORED" ]'
check "the program runs on" 'host_running && wait_for_face "$TRY_APP" beta.qxs "$CLOCK" 5'
stop_host

step "scenario: a first start with --try shows the package"
TRY_INI=$(md5sum <"$TRY_APP/qx.ini")
start_host "$TRY/host-first" "$TRY_APP" 72x24 -- --try "$(win_path "$TRY/first.qxs")"
check "the overlay appears" 'wait_until 30 overlay_shown'
CLOCK=$(window_rect TrayClockWClass)
check "showing the package, not the chosen skin" 'wait_until 10 "try_face_now_is 45-try-first-start \"$TRY/first.qxs\""'
check "qx.ini and skins\\ untouched" '[ "$(md5sum <"$TRY_APP/qx.ini")" = "$TRY_INI" ] && [ "$(ls -A "$TRY_APP/skins")" = "$(printf "alpha.qxs\nbeta.qxs")" ]'
stop_host
