#!/usr/bin/env bash
# The soak: the real sellvantorium.exe for MINUTES (30 by default) beside stand-in shells of
# another process under Wine on a virtual display, driven by a random schedule of the seed given
# (or one of the clock's, printed), one event every 2 to 10 s: taskbars added, removed, moved and
# made thicker or thinner; the shell restarted in its process and in a new one ("TaskbarCreated");
# a fullscreen window over the taskbar and gone; the taskbars' colour changed with and without the
# system's word; the display off and on, the session locked and unlocked, the machine to sleep and
# back, the time and the user's formats changed (as far as a stand-in can say them: the message
# only, the clock of a shared machine stays as it is); a skin chosen in the menu by real clicks, a
# package installed with `sellvantorium.exe PATH.qxs` (the question answered by a click), one
# tried with `--try`; the chooser opened and cancelled; the about box opened and closed.
#
# After every event every face is checked (scripts/soak.py says how), and every 10 s the
# program's GDI and USER objects, handles, threads and private bytes are recorded
# (`sellvantorium.exe --resources FILE`, which the running instance answers itself: under Wine no
# other process can count them). It prints a summary and draws a plot of the resources; both stay
# in build/windows/soak/ (or SV_SOAK_NAME) with the screenshot of every failed check. Exit 0 only
# when every check passed and the resources stayed flat: at the end within 2 % of the 10 % mark
# (GDI and USER objects exactly equal), private bytes within 1 MiB, the same windows open at both.
#
# A measurement, not a test: the test command does not run it. The build comes first (nothing to
# do when it is up to date); from then on the run ends within MINUTES plus a minute, and leaves no
# process behind (its Wine prefix is a copy of its own, ended whole with its wineserver).
#
# Usage: scripts/soak.sh [MINUTES] [--seed N]
# Environment: SV_JOBS the build parallelism (6); SV_SOAK_NAME the run's folder under
# build/windows (soak), so that two runs can go side by side, each on a display of its own;
# SV_SOAK_STALL, for a look at the soak's own handling of a program or shell that stops answering:
# WHO@SECONDS,... (WHO program or shell) stops that process (SIGSTOP) at that second of the run;
# the soak is to count a failed check with its screenshot and go on with a fresh start.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

MINUTES=30
SEED=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seed)
      SEED="${2-}"
      shift 2 || { echo "--seed takes a number" >&2; exit 2; }
      ;;
    [0-9]*) MINUTES="$1"; shift ;;
    *) echo "usage: scripts/soak.sh [MINUTES] [--seed N]" >&2; exit 2 ;;
  esac
done
[[ "$MINUTES" =~ ^[1-9][0-9]*$ ]] || { echo "MINUTES is a whole number above 0" >&2; exit 2; }
[ -z "$SEED" ] && SEED=$(( $(date +%s) % 1000000 ))
[[ "$SEED" =~ ^[0-9]+$ ]] || { echo "the seed is a whole number" >&2; exit 2; }
[[ "${SV_SOAK_NAME:-soak}" =~ ^[A-Za-z0-9_-]+$ ]] ||
  { echo "SV_SOAK_NAME is a plain folder name" >&2; exit 2; }

ensure_packages "${NATIVE_PACKAGES[@]}" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  wine wine64 xvfb xdotool x11-apps x11-utils imagemagick gnuplot-nox python3
jobs="${SV_JOBS:-6}"

echo "== build: the program, the end-to-end host, the bundled skins and qxskin"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" --target sellvantorium sv_e2e_host sv_skins >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs" --target qxskin >/dev/null

E2E_ROOT="$PWD"
source tests/e2e/lib.sh
wine_prefix_ready
timeout 20 wineserver -w 2>/dev/null || true

STARTED=$(date +%s)
OUT="$BUILD_DIR/${SV_SOAK_NAME:-soak}"
rm -rf "$OUT"
mkdir -p "$OUT"
cp -a "$WINEPREFIX" "$OUT/prefix"
export WINEPREFIX="$OUT/prefix"
# The driver finds the menu's items by their Russian texts, whatever the machine's locale.
set_program_language ru

DRIVER_PID=""
cleanup() {
  [ -n "$DRIVER_PID" ] && kill "$DRIVER_PID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  timeout 10 wineserver -w 2>/dev/null || true
  stop_display
}
trap cleanup EXIT
start_display
# One server for the whole run, with Wine's services started once.
wineserver -p </dev/null >/dev/null 2>&1
wine_run cmd /c exit </dev/null >/dev/null 2>&1 || true

echo "== soak: $MINUTES min, seed $SEED, display $DISPLAY, in $OUT"
# The driver stops its events early enough for the last mark and the summary; should anything
# hang past that, it is ended all the same, and the cleanup ends every process of the prefix.
SPENT=$(($(date +%s) - STARTED))
set +e
timeout --kill-after=5 $((MINUTES * 60 + 50 - SPENT)) \
  python3 scripts/soak.py --minutes "$MINUTES" --seed "$SEED" --work "$OUT" \
  --already "$SPENT" --stall "${SV_SOAK_STALL-}" 2>&1 | tee "$OUT/soak.log"
STATUS=${PIPESTATUS[0]}
set -e
cleanup
trap - EXIT
# Whatever still runs of the prefix: its wineserver or a Windows program (this script and the
# tools it runs have the prefix in their environment too).
left_behind() {
  local p
  for p in $({ grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null || true; } |
    awk -F/ '{print $3}'); do
    case "$(cat "/proc/$p/comm" 2>/dev/null)" in wineserver*) echo "$p"; continue ;; esac
    tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline" | grep -qi '\.exe' && echo "$p"
  done
  return 0
}
LEFT=$(left_behind | wc -l)
echo "processes of the soak's prefix left: $LEFT; the run took $(( ($(date +%s) - STARTED) / 60 )) min $(( ($(date +%s) - STARTED) % 60 )) s after the build"
[ "$STATUS" -eq 124 ] && echo "the driver did not end in time" >&2
exit "$STATUS"
