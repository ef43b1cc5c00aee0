#!/usr/bin/env bash
# What the program costs while it only shows the time: under Wine on a virtual display, the CPU
# time of the program with each bundled skin over a stretch of wall time, against a bare 50 ms
# timer loop (bench/win32) that runs beside it over the same stretch, in rounds; and, the same way, two
# more yardsticks: a loop that repaints an 80 x 24 window on every tick, and one that draws such
# a window on every tick through its own device context, as the program draws a frame that
# changed. The subjects run one after another in one run, in a copy of the Wine prefix with a
# wineserver and a display of their own, so nothing else shares the two servers.
#
# A benchmark, not a test: it reports the ratios subject / bare timer and fails on nothing but
# an error. The target is at most 1.5 x the bare timer with every bundled skin.
#
# The program runs in the end-to-end host (its stand-in taskbar and the program's entry function
# in one process, as the scenarios run it), without a window report, in a stand-in clock of
# 80 x 24. A process's CPU time is the sum of se.sum_exec_runtime over its threads
# (/proc/PID/task/*/sched, nanosecond resolution) between the end of a settling time and the end
# of the stretch; /proc/PID/stat's utime + stime (10 ms ticks) is kept beside it as a check, and
# so are the wineserver's and the display's CPU time over the stretch (of both processes).
#
# Environment: SV_MEASURE_SECONDS the stretch (60), SV_MEASURE_SETTLE the settling time (5),
# SV_MEASURE_ROUNDS the rounds it is made of (6), SV_MEASURE_SKINS the skins to run (default:
# every build/windows/skins/*.qxs), SV_JOBS the build parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
E2E_ROOT="$PWD"
source tests/e2e/lib.sh

STRETCH="${SV_MEASURE_SECONDS:-60}"
# The stretch is made of rounds, each with fresh processes: on a busy machine one process of a
# pair may land on a busier core than the other for a whole round (two bare timers started
# together differed by a quarter over 60 s), and new processes land anew.
ROUNDS="${SV_MEASURE_ROUNDS:-6}"
ROUND=$((STRETCH / ROUNDS))
SETTLE="${SV_MEASURE_SETTLE:-5}"
jobs="${SV_JOBS:-6}"
LOOP_EXE="$BUILD_DIR/bench/win32/sv_idle_loop.exe"
OUT="$BUILD_DIR/measure-idle"

echo "== Windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" >/dev/null
wine_prefix_ready
timeout 20 wineserver -w 2>/dev/null || true

rm -rf "$OUT"
mkdir -p "$OUT"
cp -a "$WINEPREFIX" "$OUT/prefix"
export WINEPREFIX="$OUT/prefix"

cleanup() {
  wineserver -k 2>/dev/null || true
  stop_display
}
trap cleanup EXIT
start_display
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

# --- CPU time -------------------------------------------------------------------------------------

# Milliseconds on a CPU of every live thread of PID.
cpu_ms() {
  cat /proc/"$1"/task/*/sched 2>/dev/null |
    awk -F: '/^se.sum_exec_runtime/ {s += $2} END {printf "%.3f\n", s}'
}
# utime + stime of PID in milliseconds, from its ticks.
stat_ms() {
  awk -v hz="$(getconf CLK_TCK)" '{sub(/^.*\) /, ""); print ($12 + $13) * 1000 / hz}' \
    /proc/"$1"/stat 2>/dev/null || echo 0
}
# The wineserver of this prefix.
wineserver_pid() {
  local p
  for p in /proc/[0-9]*; do
    case "$(cat "$p/comm" 2>/dev/null)" in wineserver*) ;; *) continue ;; esac
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && {
      basename "$p"
      return 0
    }
  done
  return 1
}

SERVER_PID=$(wineserver_pid || true)
[ -n "$SERVER_PID" ] || { echo "no wineserver for $WINEPREFIX" >&2; exit 1; }

RESULTS="$OUT/results.tsv"
printf 'subject\tprocess_ms\tprocess_stat_ms\tbare_timer_ms\tratio\twineserver_ms\tdisplay_ms\n' >"$RESULTS"

# Starts COMMAND in the background and prints its process id; `wine` hands over to the Windows
# process in the same process, so the id is the Windows program's.
launch() {
  local log="$1"
  shift
  "$@" >"$log" 2>&1 &
  echo $!
}
is_windows_program() {
  kill -0 "$1" 2>/dev/null && tr '\0' ' ' <"/proc/$1/cmdline" | grep -q '\.exe'
}

# measure NAME COMMAND...: in each round runs COMMAND and, beside it, a bare timer loop of its
# own, started together; lets both settle, measures both over the same part of the stretch, and
# ends them (a screenshot of the last round is kept). The ratio is the one of the two CPU times
# summed over the rounds: the same machine, the same load, the same wineserver and display at
# the same time.
measure() {
  local name="$1"
  shift
  local round pid bare p0 s0 b0 w0 x0 p1 s1 b1 w1 x1
  local sp=0 ss=0 sb=0 sw=0 sx=0
  for ((round = 1; round <= ROUNDS; round++)); do
    pid=$(launch "$OUT/$name.log" "$@")
    bare=$(launch "$OUT/$name.bare-timer.log" wine "$LOOP_EXE" timer)
    sleep "$SETTLE"
    for p in "$pid" "$bare"; do
      is_windows_program "$p" || {
        echo "$name: process $p ended before it was measured or is no Windows program (see $OUT)" >&2
        exit 1
      }
    done
    p0=$(cpu_ms "$pid") s0=$(stat_ms "$pid") b0=$(cpu_ms "$bare")
    w0=$(cpu_ms "$SERVER_PID") x0=$(cpu_ms "$XVFB_PID")
    sleep "$ROUND"
    p1=$(cpu_ms "$pid") s1=$(stat_ms "$pid") b1=$(cpu_ms "$bare")
    w1=$(cpu_ms "$SERVER_PID") x1=$(cpu_ms "$XVFB_PID")
    [ "$round" -eq "$ROUNDS" ] && { grab_screen | convert xwd:- "$OUT/$name.png" 2>/dev/null || true; }
    kill "$pid" "$bare" 2>/dev/null || true
    wait "$pid" "$bare" 2>/dev/null || true
    read -r sp ss sb sw sx < <(awk -v a="$sp $ss $sb $sw $sx" -v p0="$p0" -v p1="$p1" -v s0="$s0" \
      -v s1="$s1" -v b0="$b0" -v b1="$b1" -v w0="$w0" -v w1="$w1" -v x0="$x0" -v x1="$x1" \
      'BEGIN {split(a, t, " "); printf "%.3f %.0f %.3f %.3f %.3f\n", t[1] + p1 - p0, t[2] + s1 - s0, t[3] + b1 - b0, t[4] + w1 - w0, t[5] + x1 - x0}')
  done
  awk -v n="$name" -v p="$sp" -v s="$ss" -v b="$sb" -v w="$sw" -v x="$sx" \
    'BEGIN {printf "%s\t%.1f\t%.0f\t%.1f\t%.2f\t%.1f\t%.1f\n", n, p, s, b, p / b, w, x}' >>"$RESULTS"
  tail -1 "$RESULTS" | awk -F'\t' -v t="$STRETCH" \
    '{printf "  %-14s %7.1f ms (%.3f %% of a core); its bare timer %6.1f ms; ratio %.2f\n", $1, $2, $2 / (t * 10), $4, $5}'
}

# An application folder with every bundled skin and qx.ini naming SKIN, animation on.
app_folder() {
  local dir="$OUT/app-${1%.qxs}"
  mkdir -p "$dir/skins"
  cp "$BUILD_DIR"/skins/*.qxs "$dir/skins/"
  printf '[skin]\r\n%s\r\n[animation]\r\ntrue\r\n[end]\r\n' "$1" >"$dir/qx.ini"
  echo "$dir"
}

if [ -n "${SV_MEASURE_SKINS:-}" ]; then
  read -r -a SKINS <<<"$SV_MEASURE_SKINS"
else
  SKINS=()
  for f in "$BUILD_DIR"/skins/*.qxs; do SKINS+=("$(basename "$f")"); done
fi

echo "== ${STRETCH} s each in $ROUNDS rounds of ${ROUND} s, after ${SETTLE} s to settle, each beside a bare timer of its own (display $DISPLAY)"
# The bare timer beside a bare timer: how close the method comes to 1.00.
measure bare-timer wine "$LOOP_EXE" timer
measure repaint-loop wine "$LOOP_EXE" repaint
measure blit-loop wine "$LOOP_EXE" blit
for skin in "${SKINS[@]}"; do
  measure "${skin%.qxs}" wine "$HOST_EXE" run --app "$(win_path "$(app_folder "$skin")")" --clock 80x24
done

echo
echo "== ratios to the bare 50 ms timer beside each; target: every skin at most 1.50"
awk -F'\t' 'NR == 1 {next}
  {printf "%-14s %9.1f ms  (stat %4.0f ms)  bare timer %7.1f ms  ratio %5.2f\n", $1, $2, $3, $4, $5}' \
  "$RESULTS" | tee "$OUT/ratios.txt"
echo
echo "wineserver and display CPU over each stretch (both processes together) are in $RESULTS;"
echo "screenshots of each subject at the end of its stretch: $OUT/*.png"
