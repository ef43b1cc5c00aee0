#!/usr/bin/env bash
# What the program costs the whole machine while it only shows the time, under Wine on a virtual
# display, against yardsticks measured the same way in the same run.
#
# A subject's cost is the CPU time of three processes together: the subject's own process, the
# prefix's wineserver and the X server (Xvfb). A Windows program that wakes, draws or sends
# anything to the screen makes the two servers work too, often more than itself, so its own
# CPU time alone would hide most of what a tick costs. The time is the first field of
# /proc/PID/task/*/schedstat (nanoseconds on a CPU), summed over the threads, between the end of
# a settling time and the end of a stretch.
#
# Each subject runs alone: one Windows program at a time in a copy of the Wine prefix, with a
# wineserver and a display of its own, so whatever the servers do in a stretch is the subject's
# doing (and the idle servers' own, which every subject pays alike). The subjects run one after
# another, every subject once in a round, the order reversed from one round to the next so that
# a load that drifts over the run favours none; a round starts every process afresh.
#
# Subjects (bench/win32/idle_loops.cpp for the yardsticks):
#   bare-timer     a hidden window with a 50 ms timer whose ticks do nothing: the denominator
#   nothing        no program at all, only the servers and Wine's services: the floor that every
#                  subject's figure stands on
#   no-timer       a visible 80 x 24 window with a picture painted once, and no timer: the least
#                  a face on the screen costs
#   blit-1s        that window, drawn anew with a changed picture once a second through its own
#                  device context: a face that wakes only when its seconds change
#   blit-loop      the same every 50 ms: a face that changes on every tick
#   repaint-loop   the same every 50 ms through invalidation and WM_PAINT
#   SKIN           the program with that bundled skin, animation on, in the end-to-end host (its
#                  stand-in taskbar and the program's entry function in one process, as the
#                  scenarios run it), without a window report, in a stand-in clock of 80 x 24
#
# It prints, for each subject, the machine's CPU time per second of the stretch (and its three
# parts), the ratio of the subject's machine time to the bare timer's (summed over the rounds,
# and each round's), the same ratio with the floor ("nothing") taken from both sides (what the
# subject adds to an idle machine against what the bare timer adds), the subject's runs a second
# and, for a skin, the program's own wake-ups a second.
#
# Runs are counted the same way for every subject: the times the kernel put one of the
# subject's own threads on a CPU (the third field of /proc/PID/task/*/schedstat, summed over its
# threads) per second of the stretch. Every wake-up counts, and so does every return after being
# preempted; under Wine one timer tick is several of them, as the thread also sleeps while the
# wineserver answers each of its requests (the bare 50 ms timer's one thread shows 4 a tick, 80
# a second). The servers' runs are not in the figure; they are in the results file. For a skin
# the program also counts its own wake-ups, the times one of its timers woke it (timers that fire
# together once), which it reports every two seconds in one more stretch of each skin after the
# rounds (the host's report with its counts alone, --report-ms 2000 --counts-only, which costs a
# little and so stays out of the rounds): that is the figure its wake-up target is checked
# against.
#
# Also in the results file, not in the ratio: utime + stime of the subject (/proc/PID/stat, 10 ms
# ticks, a check on the nanoseconds) and the CPU time of the prefix's other Windows processes,
# Wine's services. One of them, the winedevice.exe that holds the HID and USB bus drivers, polls
# about a thousand times a second here whether a program runs or not (about 4 % of a core); the
# wineserver itself, with no program running, takes about 4 ms a second (the floor).
#
# A measurement, not a test: it fails on nothing but an error. The targets printed beside the
# skins are what the program is meant to reach on a quiet machine.
#
# Environment:
#   SV_MEASURE_SECONDS    the stretch each subject is measured for in each round (20)
#   SV_MEASURE_ROUNDS     the rounds (2)
#   SV_MEASURE_SETTLE     seconds a subject runs before its stretch starts (5)
#   SV_MEASURE_SKINS      the skins to run, separated by blanks (every build/windows/skins/*.qxs)
#   SV_MEASURE_YARDSTICKS the yardsticks beside the bare timer, separated by blanks
#                         (nothing no-timer blit-1s blit-loop repaint-loop)
#   SV_JOBS               the build parallelism (6); it builds the host, the yardsticks and the
#                         bundled skins only
# The results of each round are in build/windows/measure-idle/rounds.tsv, the summary in
# ratios.txt beside it, a screenshot of each subject at the end of its last stretch in *.png.
set -euo pipefail
cd "$(dirname "$0")/.."
E2E_ROOT="$PWD"
source tests/e2e/lib.sh

STRETCH="${SV_MEASURE_SECONDS:-20}"
ROUNDS="${SV_MEASURE_ROUNDS:-2}"
SETTLE="${SV_MEASURE_SETTLE:-5}"
read -r -a YARDSTICKS <<<"${SV_MEASURE_YARDSTICKS-nothing no-timer blit-1s blit-loop repaint-loop}"
jobs="${SV_JOBS:-6}"
LOOP_EXE="$BUILD_DIR/bench/win32/sv_idle_loop.exe"
OUT="$BUILD_DIR/measure-idle"
for n in "$STRETCH" "$ROUNDS" "$SETTLE"; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "SV_MEASURE_SECONDS, _ROUNDS and _SETTLE take whole numbers above 0" >&2; exit 2; }
done

echo "== Windows build: the host, the yardsticks and the bundled skins"
cmake --preset windows >/dev/null
wine_prefix_ready
cmake --build --preset windows -j "$jobs" --target sv_e2e_host sv_idle_loop sv_skins >/dev/null
timeout 20 wineserver -w 2>/dev/null || true

rm -rf "$OUT"
mkdir -p "$OUT"
cp -a "$WINEPREFIX" "$OUT/prefix"
export WINEPREFIX="$OUT/prefix"

SUBJECT_PID=""
cleanup() {
  [ -n "$SUBJECT_PID" ] && kill "$SUBJECT_PID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  stop_display
}
trap cleanup EXIT
start_display
# A server that stays, with Wine's services started once, outside every stretch.
wineserver -p </dev/null >/dev/null 2>&1
wine_run cmd /c exit </dev/null >/dev/null 2>&1 || true

# --- Counting -------------------------------------------------------------------------------------

# "NANOSECONDS RUNS" of every live thread of PID together (schedstat: time on a CPU, time waiting
# for one, times run); "0 0" for no PID.
cpu_runs() {
  [ -n "$1" ] || { echo "0 0"; return 0; }
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{t += $1; r += $3} END {printf "%.0f %.0f\n", t, r}'
}
# utime + stime of PID in nanoseconds, from its ticks.
stat_ns() {
  [ -n "$1" ] || { echo 0; return 0; }
  awk -v hz="$(getconf CLK_TCK)" '{sub(/^.*\) /, ""); printf "%.0f\n", ($12 + $13) * 1e9 / hz}' \
    /proc/"$1"/stat 2>/dev/null || echo 0
}
# The processes with this prefix in their environment, one id a line (this script's own children
# too: the display, sleep, awk).
prefix_pids() {
  { grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null || true; } |
    awk -F/ '{print $3}'
}
wineserver_pid() {
  local p
  for p in $(prefix_pids); do
    case "$(cat "/proc/$p/comm" 2>/dev/null)" in wineserver*) echo "$p"; return 0 ;; esac
  done
  return 1
}
# The prefix's Windows processes but PID: Wine's services (services.exe, winedevice.exe...).
wine_services() {
  local p
  for p in $(prefix_pids); do
    [ "$p" = "$1" ] && continue
    tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline" | grep -qi '\.exe' && echo "$p"
  done
  return 0
}
SERVER_PID=$(wineserver_pid || true)
[ -n "$SERVER_PID" ] || { echo "no wineserver for $WINEPREFIX" >&2; exit 1; }
# The sum of the CPU nanoseconds of the given processes.
cpu_of() {
  local p sum=0 t r
  for p in "$@"; do
    read -r t r < <(cpu_runs "$p")
    sum=$((sum + ${t:-0}))
  done
  echo "$sum"
}

is_windows_program() {
  kill -0 "$1" 2>/dev/null && tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline" | grep -q '\.exe'
}

# launch NAME COMMAND...: starts COMMAND in the background, alone, and lets it settle; leaves its
# id in SUBJECT_PID (`wine` becomes the Windows process, so the id is the program's). A start that
# Wine ended with a failure code before the program printed anything is started once more, as
# cmake/wine-run.sh does it (the start goes straight to `wine` here: the id must be the program's).
launch() {
  local name="$1" attempt rc
  shift
  for attempt in 1 2; do
    "$@" >"$OUT/$name.log" 2>&1 &
    SUBJECT_PID=$!
    sleep "$SETTLE"
    is_windows_program "$SUBJECT_PID" && return 0
    rc=0
    wait "$SUBJECT_PID" 2>/dev/null || rc=$?
    SUBJECT_PID=""
    if [ "$attempt" -eq 1 ] && [ "$rc" -ne 0 ] && [ ! -s "$OUT/$name.log" ]; then
      echo "measure-idle: Wine ended $name with code $rc before it printed anything; started again" >&2
      continue
    fi
    echo "$name ended with code $rc before it was measured (see $OUT/$name.log)" >&2
    exit 1
  done
}

ROUNDS_TSV="$OUT/rounds.tsv"
printf 'round\tsubject\tseconds\tprogram_ns\tprogram_runs\tprogram_stat_ns\twineserver_ns\twineserver_runs\tdisplay_ns\tdisplay_runs\tothers_ns\tload\ttimer_wakeups\ttimer_seconds\n' >"$ROUNDS_TSV"

# The program's own count of its timers' wake-ups and the time of day of the report that gave it
# ("N HH:MM:SS.mmm"), from a skin's host report; nothing for another subject.
program_wakeups() {
  local report="$OUT/$1.report"
  [ -f "$report" ] || return 0
  awk -F'\t' '$1=="frames" {print $7, $5; exit}' "$report" 2>/dev/null
}

# measure NAME ROUND LAST COMMAND...: one stretch of the subject alone, a line of rounds.tsv.
measure() {
  local name="$1" round="$2" last="$3" others t0 r0 s0 w0 wr0 x0 xr0 o0 t1 r1 s1 w1 wr1 x1 xr1 o1 w_start w_end
  local pw0 pt0 pw1 pt1
  rm -f "$OUT/$name.report" "$OUT/$name.commands"
  shift 3
  if [ "$name" = nothing ]; then
    # No program: what the servers cost while only Wine's services run beside them.
    SUBJECT_PID=""
    sleep "$SETTLE"
  else
    launch "$name" "$@"
  fi
  # The prefix's other Windows processes, Wine's services, which live through the run.
  others=$(wine_services "$SUBJECT_PID" | paste -sd ' ')
  read -r t0 r0 < <(cpu_runs "$SUBJECT_PID")
  read -r w0 wr0 < <(cpu_runs "$SERVER_PID")
  read -r x0 xr0 < <(cpu_runs "$XVFB_PID")
  s0=$(stat_ns "$SUBJECT_PID")
  # shellcheck disable=SC2086
  o0=$(cpu_of $others)
  read -r pw0 pt0 < <(program_wakeups "$name"; echo)
  w_start=$(date +%s%N)
  sleep "$STRETCH"
  read -r t1 r1 < <(cpu_runs "$SUBJECT_PID")
  read -r w1 wr1 < <(cpu_runs "$SERVER_PID")
  read -r x1 xr1 < <(cpu_runs "$XVFB_PID")
  s1=$(stat_ns "$SUBJECT_PID")
  # shellcheck disable=SC2086
  o1=$(cpu_of $others)
  w_end=$(date +%s%N)
  read -r pw1 pt1 < <(program_wakeups "$name"; echo)
  local timer_wakeups=- timer_seconds=-
  if [ -n "${pw0:-}" ] && [ -n "${pw1:-}" ]; then
    timer_wakeups=$((pw1 - pw0))
    timer_seconds=$(awk -v a="$pt0" -v b="$pt1" 'BEGIN {
      split(a, x, ":"); split(b, y, ":")
      d = (y[1] * 3600 + y[2] * 60 + y[3]) - (x[1] * 3600 + x[2] * 60 + x[3]); if (d < 0) d += 86400
      printf "%.3f", d }')
  fi
  if [ -n "$SUBJECT_PID" ]; then
    is_windows_program "$SUBJECT_PID" || { echo "$name ended during its stretch (see $OUT/$name.log)" >&2; exit 1; }
    [ "$last" = 1 ] && { grab_screen | convert xwd:- "$OUT/$name.png" 2>/dev/null || true; }
    kill "$SUBJECT_PID" 2>/dev/null || true
    wait "$SUBJECT_PID" 2>/dev/null || true
    SUBJECT_PID=""
  fi
  printf '%s\t%s\t%.3f\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$round" "$name" \
    "$(awk -v a="$w_start" -v b="$w_end" 'BEGIN {print (b - a) / 1e9}')" \
    $((t1 - t0)) $((r1 - r0)) $((s1 - s0)) $((w1 - w0)) $((wr1 - wr0)) $((x1 - x0)) $((xr1 - xr0)) \
    $((o1 - o0)) "$(cut -d' ' -f1 /proc/loadavg)" "$timer_wakeups" "$timer_seconds" >>"$ROUNDS_TSV"
  tail -1 "$ROUNDS_TSV" | awk -F'\t' '{
    own = $13 != "-" && $14 > 0 ? sprintf(", %4.1f wake-ups/s of its own", $13 / $14) : ""
    printf "  round %s %-14s %6.2f ms/s (program %5.2f, wineserver %5.2f, display %5.2f), %5.1f runs/s%s, load %s\n",
    $1, $2, ($4 + $7 + $9) / $3 / 1e6, $4 / $3 / 1e6, $7 / $3 / 1e6, $9 / $3 / 1e6, $5 / $3, own, $12}'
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
  for f in "$BUILD_DIR"/skins/*.qxs; do [ -f "$f" ] && SKINS+=("$(basename "$f")"); done
fi

# subject_command NAME: the command line of a subject.
subject_command() {
  case "$1" in
    nothing) echo none ;;
    bare-timer) echo wine "$LOOP_EXE" timer 50 ;;
    no-timer) echo wine "$LOOP_EXE" still ;;
    blit-1s) echo wine "$LOOP_EXE" blit 1000 ;;
    blit-loop) echo wine "$LOOP_EXE" blit 50 ;;
    repaint-loop) echo wine "$LOOP_EXE" repaint 50 ;;
    *) return 1 ;;
  esac
}
SUBJECTS=(bare-timer)
for y in "${YARDSTICKS[@]}"; do
  subject_command "$y" >/dev/null || { echo "no such yardstick: $y" >&2; exit 2; }
  [ "$y" = bare-timer ] || SUBJECTS+=("$y")
done
for skin in "${SKINS[@]}"; do
  [ -f "$BUILD_DIR/skins/$skin" ] || { echo "no such bundled skin: $skin" >&2; exit 2; }
  app_folder "$skin" >/dev/null
  SUBJECTS+=("${skin%.qxs}")
done

run_subject() {
  local name="$1" round="$2" last="$3" cmd
  if cmd=$(subject_command "$name"); then
    # shellcheck disable=SC2086
    measure "$name" "$round" "$last" $cmd
  elif [ "$round" = w ]; then
    # The stretch of the wake-ups: the host reports the program's counts every two seconds.
    measure "$name" "$round" 0 wine "$HOST_EXE" run --app "$(win_path "$OUT/app-$name")" --clock 80x24 \
      --report "$(win_path "$OUT/$name.report")" --commands "$(win_path "$OUT/$name.commands")" --report-ms 2000 --counts-only
  else
    measure "$name" "$round" "$last" wine "$HOST_EXE" run --app "$(win_path "$OUT/app-$name")" --clock 80x24
  fi
}

echo "== $ROUNDS rounds of ${STRETCH} s a subject, each alone after ${SETTLE} s to settle (display $DISPLAY, load $(cut -d' ' -f1-3 /proc/loadavg))"
for ((round = 1; round <= ROUNDS; round++)); do
  order=("${SUBJECTS[@]}")
  if ((round % 2 == 0)); then
    order=()
    for ((i = ${#SUBJECTS[@]} - 1; i >= 0; i--)); do order+=("${SUBJECTS[i]}"); done
  fi
  for name in "${order[@]}"; do
    run_subject "$name" "$round" "$([ "$round" -eq "$ROUNDS" ] && echo 1 || echo 0)"
  done
done
# The program's own wake-ups, in a stretch of their own: the report that gives them costs a
# little, which stays out of the rounds above.
echo "== the wake-ups of the program, a stretch of ${STRETCH} s a skin"
for skin in "${SKINS[@]}"; do run_subject "${skin%.qxs}" w 0; done

# --- Summary --------------------------------------------------------------------------------------

# Targets on a quiet machine: the ratio, and for ink its wake-ups a second.
targets() {
  case "$1" in
    ink) echo "0.45 3" ;;
    amber | analog | duo | orbit) echo "0.60 -" ;;
    example) echo "0.80 -" ;;
    lcd | night) echo "1.25 -" ;;
    *) echo "- -" ;;
  esac
}
TARGETS="$OUT/targets.tsv"
: >"$TARGETS"
for name in "${SUBJECTS[@]}"; do printf '%s\t%s\n' "$name" "$(targets "$name" | tr ' ' '\t')" >>"$TARGETS"; done

echo
echo "== the whole machine (program + wineserver + display) per second, against the bare 50 ms timer (load now $(cut -d' ' -f1-3 /proc/loadavg))"
awk -F'\t' -v order="${SUBJECTS[*]}" '
  FNR == NR { ratio_target[$1] = $2; wake_target[$1] = $3; next }
  FNR == 1 { next }
  $1 == "w" { if ($13 != "-" && $14 > 0) { own[$2] += $13; ownsecs[$2] += $14 }; next }
  {
    s = $2; r = $1
    secs[s] += $3; prog[s] += $4; runs[s] += $5; serv[s] += $7; disp[s] += $9
    mach[s, r] = $4 + $7 + $9; rsecs[s, r] = $3
    if (r > rounds) rounds = r
  }
  END {
    n = split(order, names, " ")
    base = (prog["bare-timer"] + serv["bare-timer"] + disp["bare-timer"]) / secs["bare-timer"]
    floor = ("nothing" in secs) ? (prog["nothing"] + serv["nothing"] + disp["nothing"]) / secs["nothing"] : -1
    printf "%-14s %8s %8s %8s %8s %7s  %-16s %6s %7s %10s  %s\n", "subject", "ms/s", "program", "server", "display", "ratio", "(each round)", "net", "runs/s", "wake-ups/s", "target"
    for (i = 1; i <= n; i++) {
      s = names[i]
      m = (prog[s] + serv[s] + disp[s]) / secs[s]
      each = ""
      for (r = 1; r <= rounds; r++) {
        b = mach["bare-timer", r] / rsecs["bare-timer", r]
        each = each sprintf("%s%.2f", r > 1 ? " " : "", (mach[s, r] / rsecs[s, r]) / b)
      }
      ratio = m / base; runrate = runs[s] / secs[s]
      wake = ownsecs[s] > 0 ? own[s] / ownsecs[s] : -1
      verdict = ""
      if (ratio_target[s] != "-") {
        verdict = sprintf("ratio <= %s: %s", ratio_target[s], ratio <= ratio_target[s] + 0 ? "within" : "ABOVE")
        if (wake_target[s] != "-")
          verdict = verdict sprintf("; wake-ups <= %s: %s", wake_target[s], wake >= 0 && wake <= wake_target[s] + 0 ? "within" : "ABOVE")
      }
      net = floor >= 0 && base > floor ? sprintf("%5.2fx", (m - floor) / (base - floor)) : "-"
      printf "%-14s %8.3f %8.3f %8.3f %8.3f %6.2fx  %-16s %6s %7.1f %10s  %s\n", s, m / 1e6, prog[s] / secs[s] / 1e6,
        serv[s] / secs[s] / 1e6, disp[s] / secs[s] / 1e6, ratio, "(" each ")", net, runrate,
        (wake >= 0 ? sprintf("%.1f", wake) : "-"), verdict
    }
  }' "$TARGETS" "$ROUNDS_TSV" | tee "$OUT/ratios.txt"
echo
echo "ms/s: CPU milliseconds a second of the stretch (10 ms/s is 1 % of a core); ratio: to the bare timer's;"
echo "net: the same with the floor (nothing) taken from both; runs/s: the times the subject's threads were put on a"
echo "CPU; wake-ups/s: the program's own count of its timers' wake-ups. Each round: $ROUNDS_TSV;"
echo "screenshots of each subject at the end of its last stretch: $OUT/*.png"
