#!/usr/bin/env bash
# Builds sellvantorium.exe (and the end-to-end host) for Windows and runs the program under Wine
# inside a stand-in taskbar with the bundled skins. With DISPLAY set it runs on your display until
# you end it from its menu ("Exit", "Выход" in Russian); without, it runs on a virtual display for
# a few seconds. Either way it writes a screenshot once the face is in the clock and prints where.
#
# Usage: scripts/run-windows.sh [SECONDS]   how long a run on the virtual display lasts (5)
#
# The program speaks the display language, which Wine takes from LC_ALL (LC_ALL=de_DE.UTF-8 for
# German, with the machine's locale of that name), or the language SV_LANGUAGE names: ru, en, de
# or uk, written as the per-user value that the installer writes (docs/translating.md).
#
# The folder build/windows/run/ holds what a user unpacks: sellvantorium.exe and skins\. The host
# runs the same entry function as the executable, in its own process beside the stand-in taskbar,
# because this Wine draws no child window that belongs to another process.
#
# It builds only what the run needs: the program, the host and the bundled skins (drawn and
# packed by skinforge and qxskin under Wine), not the tests. A first run makes the Wine prefix
# (about 15 s) while the compiler works, and packs the skins once both are done.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
E2E_ROOT="$PWD"
SHOT_DIR="$PWD/build/windows/run-shots"
source tests/e2e/lib.sh

ensure_packages cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest \
  wine wine64 xvfb xdotool x11-apps imagemagick
seconds="${1:-5}"
# LC_ALL would also set the language of the tools that build; it is the program's alone.
run_locale="${LC_ALL:-}"
unset LC_ALL

jobs="${SV_JOBS:-$(nproc)}"
cmake --preset windows >/dev/null
wine_prefix_ready &
prefix_job=$!
cmake --build --preset windows -j "$jobs" --target sellvantorium sv_e2e_host skinforge qxskin
wait "$prefix_job"
cmake --build --preset windows -j "$jobs" --target sv_skins
# The value, or none: a value an earlier run (or the tests) left would choose for the user.
set_program_language "${SV_LANGUAGE:-}"

RUN="$BUILD_DIR/run"
rm -rf "$RUN"
mkdir -p "$RUN/skins"
cp "$BUILD_DIR/src/platform/win32/sellvantorium.exe" "$RUN/"
if compgen -G "$BUILD_DIR/skins/*.qxs" >/dev/null; then
  cp "$BUILD_DIR"/skins/*.qxs "$RUN/skins/"
else
  echo "no bundled skins in this build: the program will say that it found none"
fi

own_display=""
if [ -z "${DISPLAY:-}" ]; then
  start_display
  own_display=1
  trap 'stop_host; stop_display' EXIT
fi
echo "running on display $DISPLAY"
LC_ALL="$run_locale" start_host "$RUN/host" "$RUN" 80x24
if wait_until 30 '[ -n "$(window_rect SellvantoriumView)" ]'; then
  sleep 1
  echo "screenshot: $(shot run-windows)"
else
  echo "the face did not appear in the clock within 30 s; see $RUN/host/host.log" >&2
  echo "screenshot: $(shot run-windows)"
fi
if [ -n "$own_display" ]; then
  sleep "$seconds"
  stop_host
else
  echo "the stand-in taskbar is at the bottom of your screen: right-click the clock for the menu;"
  echo "\"Exit\" (\"Выход\" in Russian) ends the program"
  wait "$HOST_PID" || true
fi
