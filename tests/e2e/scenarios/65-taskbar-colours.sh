# shellcheck shell=bash
# The face belongs to its taskbar: around the composed face every face window shows the colour
# its taskbar shows around its clock, on every kind of stand-in shell, in a dark, an accent and a
# light colour; a colour that changes with the system's message shows within a second, one that
# changes without any at the next slow look; and on the classic theme the face is what it always
# was. Each face is checked against `qxskin render --backdrop` of that second, pixel for pixel.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

TC="$WORK/taskbar-colours"
make_fixtures "$TC/app"
DARK=32,32,40
ACCENT=0,90,158
LIGHT=238,238,238
BUTTON_FACE=""

# faces_on NAME BACKDROP COUNT: COUNT face windows, and on a screenshot taken within one second
# each shows the alpha face as qxskin render draws it at that second in a clock of the window's
# size, on BACKDROP (R,G,B) around the face. A shot that falls on a change of second is taken
# again.
faces_on() {
  local name="$1" backdrop="$2" count="$3" rects n rect diff bad attempt
  rects=$(face_rects)
  n=$(grep -c . <<<"$rects" || true)
  if [ "$n" -ne "$count" ]; then
    echo "    $n face windows, not $count"
    return 1
  fi
  for attempt in 1 2 3; do
    shot_in_one_second "$name" || continue
    bad=0
    while read -r rect; do
      diff=$(differs_from_render "$SHOT_DIR/$name.png" "$TC/app/skins/alpha.qxs" "$SHOT_TIME" \
        "$rect" 1 "$BUTTON_FACE" "$backdrop")
      if [ "$diff" -ne 0 ]; then
        [ "$attempt" -eq 3 ] && echo "    the face at $rect: $diff pixels differ from its render on $backdrop"
        bad=1
      fi
    done <<<"$rects"
    [ "$bad" -eq 0 ] && return 0
    sleep 0.3
  done
  return 1
}
# The top row of RECT on a fresh screenshot is all R,G,B: a margin of the face there.
margin_shows() {
  local r=($1)
  grab_screen | convert xwd:- "$WORK/margin.png" &&
    [ "$(count_colour "$WORK/margin.png" "${r[0]} ${r[1]} ${r[2]} $((r[1] + 1))" "$2")" -eq $((r[2] - r[0])) ]
}
# Milliseconds from the stand-in's COMMAND until the margin of the face at RECT shows R,G,B (at
# most LIMIT seconds); "never" when it does not.
margin_after() {
  local command="$1" rect="$2" colour="$3" limit="$4" from
  from=$(now_ms)
  host_command "$command"
  if wait_until "$limit" "margin_shows '$rect' '$colour'"; then echo $(($(now_ms) - from)); else echo never; fi
}
within() { [ "$1" != never ] && [ "$1" -le "$2" ]; }

step "scenario: the classic theme: the taskbar in the button-face colour, the face as it always was"
start_host "$TC/classic" "$TC/app" 88x40 --shell classic --thickness 48
check "the face covers the clock" 'wait_until 30 overlay_shown'
BAR=$(window_rect Shell_TrayWnd)
read -r -a B <<<"$BAR"
grab_screen | convert xwd:- "$WORK/bar.png"
BUTTON_FACE=$(convert "$WORK/bar.png" -crop "1x1+$((B[0] + 2))+$((B[1] + 2))" +repage -alpha off -depth 8 txt:- |
  sed -n 's/.*: (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p')
echo "  the button-face colour of this Wine: $BUTTON_FACE"
check "the face is the render on the button-face colour, every pixel of its clock" 'faces_on 40-colours-classic "$BUTTON_FACE" 1'
stop_host

step "scenario: a dark taskbar that changes its colour while the program runs"
start_host "$TC/dark" "$TC/app" 88x40 --shell classic --thickness 48 --taskbar-colour "$DARK"
wait_until 30 overlay_shown || true
CLOCK=$(window_rect TrayClockWClass)
check "a dark taskbar: the face on the dark colour" 'wait_until 3 "margin_shows \"\$CLOCK\" $DARK" && faces_on 41-colours-dark "$DARK" 1'
for change in "$ACCENT immersive" "$LIGHT colorization" "$DARK syscolor" "$ACCENT theme"; do
  read -r COLOUR WORD <<<"$change"
  MS=$(margin_after "taskbar-colour $COLOUR $WORD" "$CLOCK" "$COLOUR" 3)
  check "drawn in $COLOUR with its message ($WORD): the face's margins follow within a second ($MS ms)" 'within "$MS" 1000'
done
check "the face itself as the render draws it on the new colour" 'faces_on 42-colours-accent-after-message "$ACCENT" 1'
MS=$(margin_after "taskbar-colour $LIGHT quiet" "$CLOCK" "$LIGHT" 8)
check "drawn light without a word: the slow look finds it within six seconds ($MS ms)" 'within "$MS" 6000'
check "the face on the light colour" 'faces_on 43-colours-light-quiet "$LIGHT" 1'
stop_host

step "scenario: Windows 10 with two secondary taskbars in an accent colour"
start_host "$TC/win10" "$TC/app" 88x40 --shell win10-secondary --thickness 48 --taskbar-colour "$ACCENT"
wait_until 30 overlay_shown || true
check "three faces, each on the accent colour of its own taskbar" 'wait_until 5 "[ \"\$(face_count)\" = 3 ]" && sleep 0.5 && faces_on 44-colours-win10-accent "$ACCENT" 3'
stop_host

step "scenario: Windows 11 taskbars of another process, light and dark"
start_host "$TC/win11-bridge" "$TC/app" 88x40 --shell win11-bridge --taskbar-colour "$LIGHT"
wait_until 30 overlay_shown || true
BRIDGE=$(narrow_window_rect Windows.UI.Composition.DesktopWindowContentBridge 200)
check "a light taskbar: the face over the clock bridge ($BRIDGE) on the light colour" 'wait_until 5 "[ \"\$(window_rect SellvantoriumView)\" = \"\$BRIDGE\" ]" && wait_until 3 "margin_shows \"\$BRIDGE\" $LIGHT" && faces_on 45-colours-win11-bridge-light "$LIGHT" 1'
stop_host
start_host "$TC/win11-uia" "$TC/app" 88x40 --shell win11 --uia stand-in --taskbar-colour "$DARK"
wait_until 30 overlay_shown || true
read -r -a B <<<"$(window_rect Shell_TrayWnd)"
UIA_CLOCK="$((B[2] - 172)) $((B[1] + 4)) $((B[2] - 92)) $((B[3] - 4))"
check "a dark taskbar: the face over the clock that UI Automation found ($UIA_CLOCK) on the dark colour" 'wait_until 5 "[ \"\$(window_rect SellvantoriumView)\" = \"\$UIA_CLOCK\" ]" && wait_until 3 "margin_shows \"\$UIA_CLOCK\" $DARK" && faces_on 46-colours-win11-uia-dark "$DARK" 1'
stop_host
start_host "$TC/win11" "$TC/app" 88x40 --shell win11 --taskbar-colour "$ACCENT"
wait_until 30 overlay_shown || true
FALLBACK=$(fallback_rect "$(window_rect Shell_TrayWnd)")
check "an accent taskbar without an answer: the face at the far end ($FALLBACK), whole, with no margin" 'wait_until 5 "[ \"\$(window_rect SellvantoriumView)\" = \"\$FALLBACK\" ]" && faces_on 47-colours-win11-fallback "$ACCENT" 1'
stop_host

step "what one look costs: reads of the screen around a stand-in clock"
wine "$HOST_EXE" read-cost --frames 2000 --clock 88x40 --thickness 48 --taskbar-colour "$DARK" | tee "$WORK/read-cost.txt"
check "the reads succeed" 'grep -q " 0 failed" "$WORK/read-cost.txt"'
