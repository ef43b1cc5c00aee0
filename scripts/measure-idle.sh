#!/usr/bin/env bash
# What the program costs while it only shows the time: under Wine on a virtual display, the CPU
# time of the program with each bundled skin over a stretch of wall time, beside two yardsticks
# built for it (bench/win32): a bare 50 ms timer loop, a loop that repaints an 80 x 24 window
# on every tick, and one that draws such a window on every tick through its own device context,
# as the program draws a frame that changed. All of them run one after another in the same run, in a copy of the Wine prefix
# with a wineserver and a display of their own, so nothing else shares the two servers.
#
# A benchmark, not a test: it reports the ratios program / bare timer and fails on nothing but
# an error. The target is at most 1.5 x the bare timer with every bundled skin.
#
# The program runs in the end-to-end host (its stand-in taskbar and the program's entry function
# in one process, as the scenarios run it), without a window report, in a stand-in clock of
# 80 x 24. A process's CPU time is the sum of se.sum_exec_runtime over its threads
# (/proc/PID/task/*/sched, nanosecond resolution) between the end of a settling time and the end
# of the stretch; /proc/PID/stat's utime + stime (10 ms ticks) is printed beside it as a check,
# and so are the wineserver's and the display's CPU time over the same stretch, which the
# process causes there.
#
# Environment: SV_MEASURE_SECONDS the stretch (60), SV_MEASURE_SETTLE the settling time (5),
# SV_MEASURE_SKINS the skins to run (default: every build/windows/skins/*.qxs), SV_JOBS the build
# parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
E2E_ROOT="$PWD"
source tests/e2e/lib.sh

STRETCH="${SV_MEASURE_SECONDS:-60}"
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
printf 'subject\tprocess_ms\tprocess_stat_ms\twineserver_ms\tdisplay_ms\n' >"$RESULTS"

# measure NAME COMMAND...: runs COMMAND in the background, lets it settle, measures it over the
# stretch, takes a screenshot and ends it.
measure() {
  local name="$1"
  shift
  "$@" >"$OUT/$name.log" 2>&1 &
  local pid=$!
  sleep "$SETTLE"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name ended before it was measured (see $OUT/$name.log)" >&2
    exit 1
  fi
  # `wine` hands over to the Windows process in the same process, so its id is ours.
  tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q '\.exe' || {
    echo "$name: process $pid is not the Windows program" >&2
    exit 1
  }
  local p0 s0 w0 x0 p1 s1 w1 x1
  p0=$(cpu_ms "$pid") s0=$(stat_ms "$pid") w0=$(cpu_ms "$SERVER_PID") x0=$(cpu_ms "$XVFB_PID")
  sleep "$STRETCH"
  p1=$(cpu_ms "$pid") s1=$(stat_ms "$pid") w1=$(cpu_ms "$SERVER_PID") x1=$(cpu_ms "$XVFB_PID")
  grab_screen | convert xwd:- "$OUT/$name.png" 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v p0="$p0" -v p1="$p1" -v s0="$s0" -v s1="$s1" -v w0="$w0" -v w1="$w1" \
    -v x0="$x0" -v x1="$x1" 'BEGIN {printf "%s\t%.1f\t%.0f\t%.1f\t%.1f\n", n, p1 - p0, s1 - s0, w1 - w0, x1 - x0}' \
    >>"$RESULTS"
  tail -1 "$RESULTS" | awk -F'\t' -v t="$STRETCH" '{printf "  %-18s %8.1f ms  (%.3f %% of a core)\n", $1, $2, $2 / (t * 10)}'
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

echo "== ${STRETCH} s each, after ${SETTLE} s to settle, one after another (display $DISPLAY)"
measure bare-timer wine "$LOOP_EXE" timer
measure repaint-loop wine "$LOOP_EXE" repaint
measure blit-loop wine "$LOOP_EXE" blit
for skin in "${SKINS[@]}"; do
  measure "${skin%.qxs}" wine "$HOST_EXE" run --app "$(win_path "$(app_folder "$skin")")" --clock 80x24
done
# The bare timer once more at the end: how much the yardstick itself drifts within the run.
measure bare-timer-again wine "$LOOP_EXE" timer

echo
echo "== ratios to the bare 50 ms timer (the mean of its two runs); target: a skin at most 1.5"
awk -F'\t' -v t="$STRETCH" '
  NR == 1 {next}
  {name[NR] = $1; p[NR] = $2; all[NR] = $2 + $4 + $5; stat[NR] = $3; order[++n] = NR}
  $1 == "bare-timer" || $1 == "bare-timer-again" {bp += $2; ba += $2 + $4 + $5; bn++}
  END {
    bp /= bn; ba /= bn
    printf "%-18s %10s %8s %10s %12s %10s\n", "subject", "process", "ratio", "stat ms", "+server+X", "ratio"
    for (i = 1; i <= n; i++) {
      r = order[i]
      printf "%-18s %7.1f ms %7.2fx %10.0f %9.1f ms %9.2fx\n", name[r], p[r], p[r] / bp, stat[r], all[r], all[r] / ba
    }
  }' "$RESULTS" | tee "$OUT/ratios.txt"
echo
echo "raw figures: $RESULTS; screenshots of each subject at the end of its stretch: $OUT/*.png"
