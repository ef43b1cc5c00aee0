# shellcheck shell=bash
# The whole face on its taskbar: what a skin leaves transparent shows each face's own taskbar,
# and a skin with a set for dark taskbars shows it on the dark ones and its first set on the
# light ones, each face its own, at once; a change of theme switches within a second. The
# bundled "duo" (transparent but for its figures and line, 88 x 40, with a set for dark
# taskbars) stands on stand-in taskbars of every kind in dark, light and accent colours, and
# every face window is compared pixel for pixel with `qxskin render --backdrop` of its taskbar's
# colour at the second of its screenshot, which draws the set of that colour's kind.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

if [ -f "$BUILD_DIR/skins/duo.qxs" ]; then
  FT="$WORK/faces-on-taskbars"
  mkdir -p "$FT/app/skins"
  cp "$BUILD_DIR/skins/duo.qxs" "$FT/app/skins/"
  DUO="$FT/app/skins/duo.qxs"
  DARK=32,32,32
  LIGHT=243,243,243
  ACCENT=0,90,158

  # each_face_on NAME "RECT=R,G,B|RECT=R,G,B...": on a screenshot taken within one second, each
  # face window at RECT is the render of duo at that second in a clock of its size on R,G,B.
  # A shot that falls on a change of second is taken again.
  each_face_on() {
    local name="$1" pairs attempt bad pair rect colour diff
    IFS='|' read -r -a pairs <<<"$2"
    for attempt in 1 2 3; do
      shot_in_one_second "$name" || continue
      bad=0
      for pair in "${pairs[@]}"; do
        rect=${pair%=*} colour=${pair#*=}
        diff=$(differs_from_render "$SHOT_DIR/$name.png" "$DUO" "$SHOT_TIME" "$rect" 1 "" "$colour")
        if [ "$diff" -ne 0 ]; then
          [ "$attempt" -eq 3 ] && echo "    the face at $rect: $diff pixels differ from its render on $colour"
          bad=1
        fi
      done
      [ "$bad" -eq 0 ] && return 0
      sleep 0.3
    done
    return 1
  }
  # shows_set IMAGE RECT COLOUR dark|light: most of the face window shows its taskbar's colour
  # (the face is transparent there), and the figures are those of the set: white ones (the dark
  # set's) or black ones (the first set's), and none of the other.
  shows_set() {
    local white black
    white=$(count_colour "$1" "$2" 255,255,255)
    black=$(count_colour "$1" "$2" 0,0,0)
    [ "$(count_colour "$1" "$2" "$3")" -ge "$(percent_of 50 "$2")" ] || return 1
    if [ "$4" = dark ]; then [ "$white" -ge 100 ] && [ "$black" -eq 0 ]; else [ "$black" -ge 100 ] && [ "$white" -eq 0 ]; fi
  }
  # Milliseconds from now until the face at RECT shows the set KIND on COLOUR (at most LIMIT s).
  set_after() {
    local rect="$1" colour="$2" kind="$3" limit="$4" from
    from=$(now_ms)
    if wait_until "$limit" "grab_screen | convert xwd:- '$FT/now.png' && shows_set '$FT/now.png' '$rect' '$colour' '$kind'"; then
      echo $(($(now_ms) - from))
    else
      echo never
    fi
  }
  within_ms() { [ "$1" != never ] && [ "$1" -le "$2" ]; }

  step "scenario: the classic taskbar in dark, light and accent colours, the face transparent on it"
  for bar in "dark $DARK dark" "light $LIGHT light" "accent $ACCENT dark"; do
    read -r WHAT COLOUR KIND <<<"$bar"
    start_host "$FT/classic-$WHAT" "$FT/app" 88x40 --shell classic --thickness 48 --taskbar-colour "$COLOUR"
    wait_until 30 overlay_shown || true
    CLOCK=$(window_rect TrayClockWClass)
    check "a $WHAT taskbar: the face over the clock ($CLOCK) shows the taskbar through it and the figures of its $KIND set" \
      'wait_until 5 "grab_screen | convert xwd:- \"\$FT/now.png\" && shows_set \"\$FT/now.png\" \"\$CLOCK\" $COLOUR $KIND"'
    check "pixel for pixel the render on $COLOUR" 'each_face_on 48-sets-classic-$WHAT "$CLOCK=$COLOUR"'
    stop_host
  done

  step "scenario: Windows 10, a dark primary taskbar and a light and an accent secondary one at once"
  start_host "$FT/win10" "$FT/app" 88x40 --shell win10-secondary --thickness 48 \
    --taskbar-colour "$DARK" --secondary-colours "$LIGHT/$ACCENT"
  wait_until 30 overlay_shown || true
  check "three faces" 'wait_until 5 "[ \"\$(face_count)\" = 3 ]"'
  sleep 0.5
  PRIMARY=$(window_rect TrayClockWClass)
  # The clocks of the secondary taskbars in the order the stand-in counts them: the one along
  # the top edge, then the one along the left edge.
  mapfile -t BUTTONS < <(report | awk -F'\t' '$1=="window" && $3=="ClockButton" && $9==1 {print $5, $6, $7, $8}' |
    sort -k2,2n -k1,1n)
  check "each on its own taskbar's colour, from the set of its kind" \
    'each_face_on 49-sets-win10 "$PRIMARY=$DARK|${BUTTONS[0]}=$LIGHT|${BUTTONS[1]}=$ACCENT"'
  W10="$SHOT_DIR/49-sets-win10.png"
  check "the dark one's figures white, the light one's black, the accent one's white" \
    'shows_set "$W10" "$PRIMARY" $DARK dark && shows_set "$W10" "${BUTTONS[0]}" $LIGHT light && shows_set "$W10" "${BUTTONS[1]}" $ACCENT dark'
  # The theme turns: the primary taskbar light, the first secondary one dark; the accent one stays.
  host_command "secondary-colour 0 $DARK quiet"
  host_command "taskbar-colour $LIGHT immersive"
  MS_PRIMARY=$(set_after "$PRIMARY" "$LIGHT" light 3)
  MS_SECONDARY=$(set_after "${BUTTONS[0]}" "$DARK" dark 3)
  check "a change of theme: the primary face shows its first set within a second ($MS_PRIMARY ms)" 'within_ms "$MS_PRIMARY" 1000'
  check "and the secondary one its dark set ($MS_SECONDARY ms from the word)" 'within_ms "$MS_SECONDARY" 1000'
  check "all three pixel for pixel their renders" \
    'each_face_on 50-sets-win10-after "$PRIMARY=$LIGHT|${BUTTONS[0]}=$DARK|${BUTTONS[1]}=$ACCENT"'
  stop_host

  step "scenario: Windows 11 taskbars of another process: a light primary with its clock bridge, a dark secondary"
  start_host "$FT/win11-bridge" "$FT/app" 88x40 --shell win11-bridge --taskbar-colour "$LIGHT" \
    --secondary-colours "$DARK"
  wait_until 30 overlay_shown || true
  BRIDGE=$(narrow_window_rect Windows.UI.Composition.DesktopWindowContentBridge 200)
  wait_until 5 '[ "$(window_rect SellvantoriumView)" = "$BRIDGE" ]' || true
  host_command "add-secondary"
  check "two faces" 'wait_until 10 "[ \"\$(face_count)\" = 2 ]"'
  sleep 0.5
  SECOND=$(face_rects | grep -vx "$BRIDGE" | head -1)
  check "the light one over the bridge ($BRIDGE), the dark one on the secondary taskbar ($SECOND)" \
    'each_face_on 51-sets-win11-bridge "$BRIDGE=$LIGHT|$SECOND=$DARK"'
  W11="$SHOT_DIR/51-sets-win11-bridge.png"
  check "from the first set and from the dark set" 'shows_set "$W11" "$BRIDGE" $LIGHT light && shows_set "$W11" "$SECOND" $DARK dark'
  stop_host

  step "scenario: Windows 11 on accent without an answer: the face at the far end, transparent on the taskbar"
  start_host "$FT/win11" "$FT/app" 88x40 --shell win11 --taskbar-colour "$ACCENT"
  wait_until 30 overlay_shown || true
  read -r -a T <<<"$(window_rect Shell_TrayWnd)"
  FAR="$((T[2] - 12 - 88)) $((T[1] + (T[3] - T[1] - 40) / 2)) $((T[2] - 12)) $((T[1] + (T[3] - T[1] - 40) / 2 + 40))"
  check "the face at the far end ($FAR)" 'wait_until 5 "[ \"\$(window_rect SellvantoriumView)\" = \"\$FAR\" ]"'
  check "the accent taskbar through it, the figures of the dark set, pixel for pixel the render" \
    'each_face_on 52-sets-win11-fallback "$FAR=$ACCENT" && shows_set "$SHOT_DIR/52-sets-win11-fallback.png" "$FAR" $ACCENT dark'
  stop_host
else
  echo "  (no bundled skins in this build: the scenario of the sets is left out)"
fi
