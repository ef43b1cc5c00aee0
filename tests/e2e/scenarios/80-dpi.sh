# shellcheck shell=bash
# The splash, the chooser and the about box on a display of 192, 144 and 120 DPI (LogPixels in a
# copy of the Wine prefix): each is laid out from its twips at that DPI, with its fonts at that
# DPI and every text whole; the face in a clock of twice its size is scaled by the whole factor of
# the DPI (2 at 192, 1 at 144 and 120), pixel for pixel as `qxskin render` scaled by nearest
# neighbour.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

# The rectangle of the fixture face (72 x 24) at SCALE, centred in CLOCK.
face_rect() {
  local c=($1) w=$((72 * $2)) h=$((24 * $2))
  local l=$((c[0] + (c[2] - c[0] - w) / 2)) t=$((c[1] + (c[3] - c[1] - h) / 2))
  echo "$l $t $((l + w)) $((t + h))"
}
# Twips to pixels at DPI, rounded half to even as the program rounds.
twips_px() {
  awk -v t="$1" -v d="$2" 'BEGIN {x = t * d / 1440; f = int(x); r = x - f
    if (r > 0.5 || (r == 0.5 && f % 2 == 1)) f++; print f}'
}
# Fields of the first window line of a class (and text): its client rectangle and its DPI.
client_rect() {
  report | awk -F'\t' -v c="$1" -v t="${2-}" -v any="${2+x}" \
    '$1=="window" && $3==c && (any=="" || $4==t) {print $11, $12, $13, $14; exit}'
}
window_dpi() {
  report | awk -F'\t' -v c="$1" '$1=="window" && $3==c {print $15; exit}'
}
client_size_is() {
  local r=($1)
  [ "${#r[@]}" -eq 4 ] && [ $((r[2] - r[0])) -eq "$(twips_px "$2" "$DPI")" ] &&
    [ $((r[3] - r[1])) -eq "$(twips_px "$3" "$DPI")" ]
}
# A rectangle given in twips (left top width height) within a client area, in screen pixels.
twips_rect() {
  local c=($1)
  local l t
  l=$(twips_px "$2" "$DPI")
  t=$(twips_px "$3" "$DPI")
  echo $((c[0] + l)) $((c[1] + t)) $((c[0] + l + $(twips_px "$4" "$DPI"))) $((c[1] + t + $(twips_px "$5" "$DPI")))
}
# The pixels of RECT in IMAGE that are not the colour R,G,B: text, lines, anything drawn.
ink() { echo $(($(rect_area "$2") - $(count_colour "$1" "$2" "$3"))); }
# A text fits its rectangle: it is drawn there, and nothing is drawn in the strip of three pixels
# just inside its right edge (a text that runs on is cut off there). The last column and row are
# left out: the splash's frame runs along them.
text_fits() {
  local image="$1" r=($2) ground="$3"
  local inside="${r[0]} ${r[1]} $((r[2] - 1)) $((r[3] - 1))"
  local strip="$((r[2] - 4)) ${r[1]} $((r[2] - 1)) $((r[3] - 1))"
  [ "$(ink "$image" "$inside" "$ground")" -ge 20 ] && [ "$(ink "$image" "$strip" "$ground")" -eq 0 ]
}
# The colour of one pixel of IMAGE as R,G,B.
colour_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}
# A button's caption fits the frame that cuts the button: it is drawn, and leaves four pixels
# free on either side of the frame's client area (whose colour is the button's face).
caption_fits() {
  local image="$1" f=($2)
  local inner="$((f[0] + 1)) $((f[1] + 1)) $((f[2] - 1)) $((f[3] - 1))"
  local i=($inner)
  local ground
  ground=$(colour_at "$image" $((i[0] + 1)) $((i[1] + 1)))
  [ "$(ink "$image" "$inner" "$ground")" -ge 20 ] &&
    [ "$(ink "$image" "${i[0]} ${i[1]} $((i[0] + 4)) ${i[3]}" "$ground")" -eq 0 ] &&
    [ "$(ink "$image" "$((i[2] - 4)) ${i[1]} ${i[2]} ${i[3]}" "$ground")" -eq 0 ]
}
ok_button_rect() {
  report | awk -F'\t' '$1=="window" && $3=="Button" && $4=="Ok" && $9==1 {print $5, $6, $7, $8; exit}'
}
button_rect() {
  report | awk -F'\t' -v t="$1" '$1=="window" && $3=="Button" && $4==t && $9==1 {print $5, $6, $7, $8; exit}'
}

BASE_PREFIX="$WINEPREFIX"
timeout 20 wineserver -w 2>/dev/null || true
for DPI in 192 144 120; do
  step "scenario: the dialogs at $DPI DPI"
  export WINEPREFIX="$WORK/prefix-$DPI"
  rm -rf "$WINEPREFIX"
  cp -a "$BASE_PREFIX" "$WINEPREFIX"
  wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$DPI" /f >/dev/null 2>&1
  DPI_FIX="$WORK/dpi-$DPI"
  make_fixtures "$DPI_FIX"
  # A clock of twice the fixture face's size: the face fills it at 192 DPI.
  start_host "$WORK/dpi-host-$DPI" "$DPI_FIX" 144x48 --thickness 60
  check "the overlay appears" 'wait_until 30 overlay_shown'
  CLOCK=$(window_rect TrayClockWClass)
  SCALE=$((DPI / 96))
  check "the overlay takes the clock's size in pixels ($CLOCK) and knows $DPI DPI" \
    '[ "$(window_rect SellvantoriumView)" = "$CLOCK" ] && [ "$(window_dpi SellvantoriumView)" = "$DPI" ] && wait_for_face "$DPI_FIX" alpha.qxs "$(face_rect "$CLOCK" "$SCALE")"'
  FACE_DIFF=99999
  if shot_in_one_second "37-face-$DPI-dpi"; then
    # The ground around a face at 1x is the system's button-face colour of this prefix.
    FACE_GROUND=$(colour_at "$SHOT_DIR/37-face-$DPI-dpi.png" "${CLOCK%% *}" "$(cut -d' ' -f2 <<<"$CLOCK")")
    FACE_DIFF=$(differs_from_render "$SHOT_DIR/37-face-$DPI-dpi.png" "$DPI_FIX/skins/alpha.qxs" "$SHOT_TIME" "$CLOCK" "$SCALE" "$FACE_GROUND")
  fi
  check "the face is shown ${SCALE}x, pixel for pixel as its render scaled by nearest neighbour ($FACE_DIFF pixels differ)" '[ "$FACE_DIFF" -eq 0 ]'

  # The about box.
  open_menu "$CLOCK"
  click_rect "$(menu_item_rect "О программе")"
  wait_until 5 about_open || true
  sleep 0.6
  ABOUT_SHOT=$(shot "18-about-$DPI-dpi")
  ABOUT=$(client_rect SellvantoriumAbout "О программе")
  GROUND=$(colour_at "$ABOUT_SHOT" $(($(cut -d' ' -f3 <<<"$ABOUT") - 2)) $(($(cut -d' ' -f4 <<<"$ABOUT") - 2)))
  check "the about box is 4635 x 960 twips at $DPI DPI ($ABOUT)" 'client_size_is "$ABOUT" 4635 960 && [ "$(window_dpi SellvantoriumAbout)" = "$DPI" ]'
  check "its Ok button sits at its twips" '[ "$(ok_button_rect)" = "$(twips_rect "$ABOUT" 3900 60 690 330)" ]'
  for label in "1260 60 2175 255 title" "1260 300 2535 255 author" "1260 510 2655 255 notice" "1260 720 1650 255 contact"; do
    read -r L T W H NAME <<<"$label"
    check "its $NAME line is drawn whole" 'text_fits "$ABOUT_SHOT" "$(twips_rect "$ABOUT" $L $T $W $H)" "$GROUND"'
  done
  check "its animation fills the view, 1035 x 810 twips" \
    '[ "$(ink "$ABOUT_SHOT" "$(twips_rect "$ABOUT" 60 60 1035 810)" "$GROUND")" -ge "$(percent_of 90 "$(twips_rect "$ABOUT" 60 60 1035 810)")" ]'
  click_rect "$(ok_button_rect)"
  wait_until 5 '! about_open' || true

  # The chooser.
  open_menu "$CLOCK"
  click_rect "$(menu_item_rect "Настройка оболочки")"
  wait_until 5 chooser_open || true
  sleep 0.6
  SETUP_SHOT=$(shot "19-chooser-$DPI-dpi")
  SETUP=$(client_rect SellvantoriumSetup "Выбор скина")
  check "the chooser is 4935 x 3135 twips at $DPI DPI ($SETUP)" 'client_size_is "$SETUP" 4935 3135 && [ "$(window_dpi SellvantoriumSetup)" = "$DPI" ]'
  check "its list sits at its twips" '[ "$(window_rect ListBox)" = "$(twips_rect "$SETUP" 60 60 4815 2565)" ]'
  for frame in "1560 Ok" "2670 Отмена" "3780 Применить"; do
    read -r L CAPTION <<<"$frame"
    check "the caption \"$CAPTION\" is whole inside its frame" \
      'caption_fits "$SETUP_SHOT" "$(twips_rect "$SETUP" $L 2700 1080 360)"'
  done
  check "the check box \"Анимация\" is drawn whole" 'text_fits "$SETUP_SHOT" "$(twips_rect "$SETUP" 60 2760 1215 255)" "$GROUND"'
  click_rect "$(button_rect "Отмена")"
  wait_until 5 '! chooser_open' || true

  # The splash, seen while the overlay restarts with beta (whose load takes long enough).
  choose_beta_grabbing "$CLOCK" "$WORK/dpi-sequence-$DPI" 40
  # Where it was centred when it was shown (it keeps the place when it hides).
  SPLASH=$(client_rect SellvantoriumMain)
  check "the splash is 2895 x 1230 twips at $DPI DPI ($SPLASH)" 'client_size_is "$SPLASH" 2895 1230 && [ "$(window_dpi SellvantoriumMain)" = "$DPI" ]'
  SPLASH_SHOT=$(first_splash_screen "$WORK/dpi-sequence-$DPI" "$SPLASH" 300 "$SHOT_DIR/20-splash-$DPI-dpi.png")
  check "the splash was seen" '[ -n "$SPLASH_SHOT" ]'
  for label in "120 120 2055 255 title" "960 480 975 255 LOAD..." "120 960 975 255 notice" "1320 960 1575 255 contact"; do
    read -r L T W H NAME <<<"$label"
    check "its $NAME line is drawn whole" '[ -n "$SPLASH_SHOT" ] && text_fits "$SPLASH_SHOT" "$(twips_rect "$SPLASH" $L $T $W $H)" 0,0,0'
  done
  check "then the face of beta shows, ${SCALE}x" 'wait_for_face "$DPI_FIX" beta.qxs "$(face_rect "$CLOCK" "$SCALE")"'
  stop_host
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
done
export WINEPREFIX="$BASE_PREFIX"
