# Helpers of the end-to-end scenarios (sourced by scripts/e2e.sh and scripts/run-windows.sh):
# the Wine prefix, a virtual display, the host process, its window report, screenshots and
# pixel counts, and what the scenarios of tests/e2e/scenarios/ look at on the program's windows.
#
# Rectangles are "left top right bottom" in screen pixels, as the host's report gives them.

E2E_ROOT="${E2E_ROOT:-$PWD}"
BUILD_DIR="${BUILD_DIR:-$E2E_ROOT/build/windows}"
HOST_EXE="$BUILD_DIR/tests/sv_e2e_host.exe"

export WINEPREFIX="$BUILD_DIR/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs: nothing here needs them. No menu builder either: the
# installer's shortcuts would otherwise become desktop entries of this machine's user.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# --- Wine ---------------------------------------------------------------------------------------

# Every start of a Windows program here goes through one of the two helpers below, which keep the
# rule of cmake/wine-run.sh: now and then Wine ends with a failure code before the program has
# done anything, and such a start is made once more (said so on stderr). What tells "Wine never
# ran it" from "it ran and failed" differs with how a start is made:
#
# wine_run [--timeout SECONDS] PROGRAM [ARGUMENT...]: in the foreground, through wine-run.sh
# itself. The sign that the program ran is a byte on its standard output, which comes through as
# it comes. Wine's `reg` and `cmd /c echo` answer on standard output even when they fail (a
# missing key prints "reg: Unable to find..."), so a failure they report is never taken for one of
# Wine's. A silent program (the installer, the program itself) that fails is started once more;
# every such start here may be made twice (a silent install, a hand-over to a running program).
# With --timeout the whole of it, a second start included, is bounded (timeout's code 124).
WINE_RUN="$E2E_ROOT/cmake/wine-run.sh"
wine_run() {
  if [ "${1-}" = --timeout ]; then
    local seconds="$2"
    shift 2
    timeout "$seconds" "$WINE_RUN" "$@"
  else
    "$WINE_RUN" "$@"
  fi
}

# wine_run_logged LOG SIGN PROGRAM [ARGUMENT...]: a long-running program (the host) in the
# foreground of the caller, which runs it in the background; its output goes to LOG. The sign
# that it ran is any output in LOG or the file SIGN, which the program writes once it is up (the
# host's window report, written a tenth of a second after the stand-in taskbar is made). A start
# that Wine ended with a failure code before either is made once more, its output appended.
# Returns the program's code.
wine_run_logged() {
  local log="$1" sign="$2" rc=0
  shift 2
  "${SV_WINE:-wine}" "$@" >"$log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ] && [ ! -s "$log" ] && [ ! -e "$sign" ]; then
    echo "wine-run: Wine ended with code $rc before $(basename "$1") did anything; started again" >&2
    rc=0
    "${SV_WINE:-wine}" "$@" >>"$log" 2>&1 || rc=$?
  fi
  return "$rc"
}

# Creates the prefix once (about 15 s) and sets what the scenarios rely on: Wine draws the windows'
# frames and captions itself (there is no window manager on the virtual display), which also keeps
# it from waiting two seconds for a window manager each time a window closes.
wine_prefix_ready() {
  mkdir -p "$BUILD_DIR"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== creating the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine_run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w || true
  fi
}

# The language the program speaks in the runs that follow: the per-user value "Language" that
# the installer writes (set_program_language de), or none (set_program_language), when it follows
# the display language, which comes from LC_ALL here. The scenarios that read the Russian texts
# of the program set "ru", so that they pass whatever the machine's locale.
PROGRAM_KEY='HKCU\Software\Sellvantorium'
set_program_language() {
  if [ -n "${1-}" ]; then
    wine_run reg add "$PROGRAM_KEY" /v Language /t REG_SZ /d "$1" /f >/dev/null 2>&1
  else
    wine_run reg delete "$PROGRAM_KEY" /v Language /f >/dev/null 2>&1 || true
  fi
}
# The value as the registry holds it now; empty when there is none.
program_language() {
  wine_run reg query "$PROGRAM_KEY" /v Language 2>/dev/null | tr -d '\r' |
    awk -F'    ' 'NF >= 4 && $2 == "Language" {print $4; exit}'
}

# One wineserver, with Wine's own services, kept for the prefix while many short Wine processes
# come and go, as under CTest. Without it the first Wine process of each test starts them, they
# hold the test's output and linger about two seconds after it, and CTest waits for them before it
# calls the test done. They are started here with no output to hold.
wine_server_keep() {
  # A server that is already running keeps its own persistence: it ends first.
  timeout 20 wineserver -w 2>/dev/null || true
  wineserver -p </dev/null >/dev/null 2>&1 || true
  wine_run cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_server_end() {
  wineserver -k 2>/dev/null || true
}

# A Unix path as this prefix's Z: drive sees it.
win_path() {
  local p
  p="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  printf 'Z:%s' "${p//\//\\}"
}

# --- The virtual display --------------------------------------------------------------------------

XVFB_PID=""
start_display() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}

stop_display() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

# --- The host -------------------------------------------------------------------------------------

HOST_PID=""
HOST_WORK=""
# start_host WORKDIR APPDIR [WxH [HOST OPTIONS...]]: the program inside a stand-in clock of WxH
# pixels (and a stand-in shell as the options say: --shell win11 ...), with its window report in
# WORKDIR/report.txt and its output in WORKDIR/host.log.
start_host() {
  HOST_WORK="$1"
  local app="$2" clock="${3:-72x24}"
  shift $(($# < 3 ? $# : 3))
  mkdir -p "$HOST_WORK"
  rm -f "$HOST_WORK/report.txt" "$HOST_WORK/commands.txt" "$HOST_WORK/exit-code"
  (
    rc=0
    wine_run_logged "$HOST_WORK/host.log" "$HOST_WORK/report.txt" \
      "$HOST_EXE" run --app "$(win_path "$app")" --clock "$clock" \
      --report "$(win_path "$HOST_WORK/report.txt")" \
      --commands "$(win_path "$HOST_WORK/commands.txt")" "$@" || rc=$?
    echo "$rc" >"$HOST_WORK/exit-code"
  ) &
  HOST_PID=$!
}

host_running() { [ -n "$HOST_PID" ] && [ ! -f "$HOST_WORK/exit-code" ]; }

# Asks the host to end; ends it by its id when it does not.
stop_host() {
  [ -z "$HOST_PID" ] && return 0
  if host_running; then
    echo quit >"$HOST_WORK/commands.txt"
    wait_until 10 '! host_running' || kill "$HOST_PID" 2>/dev/null || true
  fi
  wait "$HOST_PID" 2>/dev/null || true
  HOST_PID=""
}

host_command() { echo "$1" >>"$HOST_WORK/commands.txt"; }

# --- The report -----------------------------------------------------------------------------------

report() { cat "$HOST_WORK/report.txt" 2>/dev/null; }

# window_rect CLASS [TEXT]: the rectangle of the first visible window of that class (and text).
window_rect() {
  report | awk -F'\t' -v c="$1" -v t="${2-}" -v any="${2+x}" \
    '$1=="window" && $3==c && (any=="" || $4==t) && $9==1 {print $5, $6, $7, $8; exit}'
}

# window_flag CLASS TEXT visible|enabled: 1 or 0 of the first window of that class and text.
window_flag() {
  local col=9
  [ "$3" = enabled ] && col=10
  report | awk -F'\t' -v c="$1" -v t="$2" -v k="$col" \
    '$1=="window" && $3==c && $4==t {print $k; exit}'
}

# Items of the visible popup menus: "index<TAB>text<TAB>checked", one menu after another.
menu_items() { report | awk -F'\t' '$1=="menuitem" {print $3 "\t" $4 "\t" $9}'; }
menu_item_rect() {
  report | awk -F'\t' -v t="$1" '$1=="menuitem" && $4==t {print $5, $6, $7, $8; exit}'
}
list_item_rect() {
  report | awk -F'\t' -v t="$1" '$1=="listitem" && $4==t {print $5, $6, $7, $8; exit}'
}
selected_list_item() { report | awk -F'\t' '$1=="listitem" && $9==1 {print $4; exit}'; }

centre() {
  local r=($1)
  [ "${#r[@]}" -eq 4 ] || { echo "0 0"; return; }
  echo $(((r[0] + r[2]) / 2)) $(((r[1] + r[3]) / 2))
}

# A real click of the mouse on the centre of a rectangle; nothing when there is none (the checks
# that follow then tell what was missing).
click_rect() {
  local xy
  if [ -z "$1" ]; then
    echo "  (nothing to click)"
    return 0
  fi
  xy=$(centre "$1")
  xdotool mousemove $xy
  sleep 0.15
  xdotool click "${2:-1}"
}

# --- Waiting --------------------------------------------------------------------------------------

# wait_until SECONDS 'COMMAND': true as soon as COMMAND succeeds, false after SECONDS.
wait_until() {
  local limit=$(($1 * 10)) i
  for ((i = 0; i < limit; i++)); do
    eval "$2" && return 0
    sleep 0.1
  done
  eval "$2"
}

# --- Screenshots and pixels -----------------------------------------------------------------------

SHOT_DIR="${SHOT_DIR:-$BUILD_DIR/e2e-shots}"

# The whole screen as XWD on standard output. xwd walks the window tree and fails when a window
# goes away meanwhile (a menu closing, say): then it tries again.
grab_screen() {
  local i
  for i in 1 2 3 4 5; do
    xwd -root -display "$DISPLAY" -silent 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

shot() {
  mkdir -p "$SHOT_DIR"
  grab_screen | convert xwd:- "$SHOT_DIR/$1.png"
  echo "$SHOT_DIR/$1.png"
}

crop_geometry() {
  local r=($1)
  echo "$((r[2] - r[0]))x$((r[3] - r[1]))+${r[0]}+${r[1]}"
}

# count_colour IMAGE RECT R,G,B: the pixels of exactly that colour in the rectangle.
count_colour() {
  convert "$1" -crop "$(crop_geometry "$2")" +repage -alpha off -depth 8 txt:- |
    grep -c -F ": ($3)" || true
}

# count_matching IMAGE RECT FX: the pixels for which the ImageMagick expression holds.
count_matching() {
  convert "$1" -crop "$(crop_geometry "$2")" +repage -alpha off -fx "$3" \
    -format '%[fx:round(mean*w*h)]' info:
}

# The number of colours in the rectangle.
count_colours() {
  convert "$1" -crop "$(crop_geometry "$2")" +repage -alpha off -format '%k' info:
}

# The pixels that differ between two images within the rectangle.
count_differing() {
  local g
  g=$(crop_geometry "$3")
  compare -metric AE "$1[$g]" "$2[$g]" null: 2>&1 | awk '{print int($1)}'
}

rect_area() {
  local r=($1)
  echo $(((r[2] - r[0]) * (r[3] - r[1])))
}

# --- What the scenarios look at ------------------------------------------------------------------

# The fixture skins (alpha, beta) of the scenarios that tell skins apart by colour.
make_fixtures() {
  rm -rf "$1"
  mkdir -p "$1"
  wine_run "$HOST_EXE" make-skins "$(win_path "$1/skins")"
}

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

# --- The splash while a skin is chosen -----------------------------------------------------------

# Chooses beta.qxs in the skin submenu of the menu over CLOCK while COUNT screens are grabbed as
# fast as they come into DIR: the splash shows only while the overlay restarts.
choose_beta_grabbing() {
  local clock="$1" dir="$2" count="$3" item grabber
  open_menu "$clock"
  xdotool mousemove $(centre "$(menu_item_rect "Оболочка")")
  wait_until 5 '[ -n "$(menu_item_rect beta.qxs)" ]' || true
  item=$(menu_item_rect beta.qxs)
  mkdir -p "$dir"
  (for i in $(seq -w 1 "$count"); do grab_screen >"$dir/$i.xwd" || true; done) &
  grabber=$!
  click_rect "$item"
  wait "$grabber" || true
}
# The first screen of DIR on which RECT shows at least LEAST pixels of the splash's dark green,
# copied to OUT, whose name it prints (nothing when none did); DIR goes afterwards.
first_splash_screen() {
  local dir="$1" rect="$2" least="$3" out="$4" f found=""
  for f in "$dir"/*.xwd; do
    convert "$f" "$dir/frame.png" 2>/dev/null || continue
    if [ "$(count_colour "$dir/frame.png" "$rect" 0,128,0)" -ge "$least" ]; then
      cp "$dir/frame.png" "$out"
      found="$out"
      break
    fi
  done
  rm -rf "$dir"
  echo "$found"
}

# --- A face against its render ------------------------------------------------------------------

seconds_of() { awk -F: '{printf "%.3f\n", $1 * 3600 + $2 * 60 + $3}' <<<"$1"; }
# A screenshot taken within one second of the clock, and that second (HH:MM:SS).
SHOT_TIME=""
shot_in_one_second() {
  local name="$1" attempt before
  for attempt in 1 2 3 4 5; do
    [ "$attempt" -gt 1 ] && sleep 0.1
    before=$(date +%T)
    shot "$name" >/dev/null
    SHOT_TIME=$(date +%T)
    [ "$before" = "$SHOT_TIME" ] && return 0
  done
  return 1
}
# R,G,B as qxskin takes a colour: 0xBBGGRR.
bgr_hex() {
  local r g b
  IFS=, read -r r g b <<<"$1"
  printf '0x%02X%02X%02X' "$b" "$g" "$r"
}
# The pixels of the clock in IMAGE that differ from `qxskin render` of PACKAGE at TIME. With a
# SCALE above 1 the face is rendered in a clock that many times as small and scaled up by
# nearest neighbour (ImageMagick's point filter), as the program scales it at high DPI. GROUND,
# when given (R,G,B), is the button-face colour the face is cleared with (qxskin's default
# otherwise), and BACKDROP (R,G,B) the taskbar's colour around the face (the button face when
# not given). ANIMATION, when given, is "on" or "off" for qxskin's --animation.
differs_from_render() {
  local image="$1" package="$2" time="$3" clock="$4" scale="${5:-1}" ground="${6-}"
  local backdrop="${7-}" animation="${8-}" bmp="$WORK/render.bmp" size w h colour=()
  size=$(rect_size "$clock")
  w=${size%x*} h=${size#*x}
  if [ -n "$ground" ]; then colour+=(--button-face "$(bgr_hex "$ground")"); fi
  if [ -n "$backdrop" ]; then colour+=(--backdrop "$(bgr_hex "$backdrop")"); fi
  if [ -n "$animation" ]; then colour+=(--animation "$animation"); fi
  rm -f "$bmp" "$WORK/render-scaled.png"
  wine_run "$BUILD_DIR/tools/qxskin/qxskin.exe" render "$(win_path "$package")" --time "$time" \
    --clock "$((w / scale))x$((h / scale))" "${colour[@]}" -o "$(win_path "$bmp")" >/dev/null 2>&1
  [ -f "$bmp" ] || { echo 99999; return; }
  convert "$bmp" -filter point -resize "$((w))x$((h))!" "$WORK/render-scaled.png"
  # compare exits 1 when the pictures differ: the count is the answer either way.
  { compare -metric AE "${image}[$(crop_geometry "$clock")]" "$WORK/render-scaled.png" null: 2>&1 ||
    true; } | awk '{print int($1)}'
}
rect_size() {
  local r=($1)
  echo "$((r[2] - r[0]))x$((r[3] - r[1]))"
}

overlay_shown() { [ -n "$(window_rect SellvantoriumView)" ]; }
# The language the program speaks, and the tooltip of its first face (the host's "texts" line).
program_speaks() { report | awk -F'\t' '$1=="texts" {print $2; exit}'; }
face_tooltip() { report | awk -F'\t' '$1=="texts" {print $3; exit}'; }
overlay_handle() { report | awk -F'\t' '$1=="window" && $3=="SellvantoriumView" && $9==1 {print $2; exit}'; }
menu_open() { [ -n "$(window_rect "#32768")" ]; }
submenu_open() { [ "$(menu_items | wc -l)" -gt 8 ]; }
ticked_items() { menu_items | awk -F'\t' '$3==1 {print $2}'; }
about_open() { [ -n "$(window_rect SellvantoriumAbout "О программе")" ]; }
chooser_open() { [ -n "$(window_rect SellvantoriumSetup "Выбор скина")" ]; }
# The class of the desktop's foreground window, whichever process it belongs to.
foreground_class() { report | awk -F'\t' '$1=="foreground" {print $3; exit}'; }
ini_names() { [ "$(ini_line "$1/qx.ini" 4)" = "$2" ]; }
program_window_shown() {
  report | awk -F'\t' '$1=="window" && $3 ~ /^Sellvantorium(View|Main|Setup|About)$/ && $9==1' | grep -q .
}

open_menu() {
  xdotool mousemove $(centre "$1")
  sleep 0.1
  xdotool click 3
  wait_until 5 menu_open
}

# --- Today's taskbars ----------------------------------------------------------------------------

# Every visible face window of the program: "left top right bottom", one a line.
face_rects() {
  report | awk -F'\t' '$1=="window" && $3=="SellvantoriumView" && $9==1 {print $5, $6, $7, $8}'
}
face_count() { face_rects | grep -c . || true; }
# The first window of a class whose rectangle is no wider than WIDTH (a clock among bridges).
narrow_window_rect() {
  report | awk -F'\t' -v c="$1" -v w="$2" '$1=="window" && $3==c && $9==1 && $7-$5<=w {print $5, $6, $7, $8; exit}'
}

# The part of a face window that the composed face covers: a face of WxH pixels centred in it.
composed_area() {
  local r=($1) w="${2:-72}" h="${3:-24}" x y
  x=$((r[0] + (r[2] - r[0] - w) / 2))
  y=$((r[1] + (r[3] - r[1] - h) / 2))
  echo "$x $y $((x + w)) $((y + h))"
}

# The fixture face of SKIN stands in window rectangle RECT: most of the composed part shows the
# skin's ground colour, and no pixel of the stand-in clock's magenta shows anywhere in RECT.
face_in() {
  local image="$1" app="$2" skin="$3" rect="$4"
  face_is "$image" "$app" "$skin" "$(composed_area "$rect")" &&
    [ "$(count_colour "$image" "$rect" 255,0,255)" -eq 0 ]
}

# The far end of a horizontal taskbar RECT for a face of 72 x 24 at 96 dpi: 12 px in from the
# right end, centred across the thickness.
fallback_rect() {
  local t=($1) top
  top=$((t[1] + (t[3] - t[1] - 24) / 2))
  echo "$((t[2] - 12 - 72)) $top $((t[2] - 12)) $((top + 24))"
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# The stand-in taskbar alone in a host of its own (sv_e2e_host taskbar), with its report (which
# lists the program's windows too) in WORKDIR/report.txt: start_taskbar_host WORKDIR OPTIONS...
start_taskbar_host() {
  HOST_WORK="$1"
  shift
  mkdir -p "$HOST_WORK"
  rm -f "$HOST_WORK/report.txt" "$HOST_WORK/commands.txt" "$HOST_WORK/exit-code"
  (
    rc=0
    wine_run_logged "$HOST_WORK/host.log" "$HOST_WORK/report.txt" \
      "$HOST_EXE" taskbar --report "$(win_path "$HOST_WORK/report.txt")" \
      --commands "$(win_path "$HOST_WORK/commands.txt")" "$@" || rc=$?
    echo "$rc" >"$HOST_WORK/exit-code"
  ) &
  HOST_PID=$!
}

# The real sellvantorium.exe from a folder of its own (the exe beside skins\), in the background.
# It goes straight to `wine`, without the start-again rule: the program prints nothing and writes
# no sign of its own that it is up, and may end by itself with a failure code (its own message
# boxes), so a start Wine failed cannot be told from a run that ended; the scenario that starts it
# waits for its faces, and a start that failed shows there as no face.
PROGRAM_PID=""
start_program() {
  wine "$1/sellvantorium.exe" >"$1/program.log" 2>&1 &
  PROGRAM_PID=$!
}
stop_program() {
  [ -z "$PROGRAM_PID" ] && return 0
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=""
}
