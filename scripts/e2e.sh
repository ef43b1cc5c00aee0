#!/usr/bin/env bash
# The Windows build under Wine: the Windows unit tests, the GDI/USER leak check, and the
# end-to-end scenarios a user would go through, on a virtual display with real mouse input, each
# checked on the pixels of its screenshots. The screenshots stay in build/windows/e2e-shots/.
#
# The program runs inside the end-to-end host, which makes a stand-in taskbar in its own process
# (this Wine draws no child window of another process) and calls the program's entry function.
#
# Environment: SV_JOBS the build parallelism; SV_E2E_UNIT=0 leaves the Windows unit tests out;
# SV_E2E_SCENARIOS a pattern of scenario file names to run (all by default), SV_E2E_LEAKS=0 leaves
# the leak check out (for a quick local run of one scenario).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
E2E_ROOT="$PWD"
source tests/e2e/lib.sh

# locales-all: Wine takes the display language, the regional format and the ANSI code page from
# LC_ALL, and a locale the machine lacks falls back to C; the language scenario runs five.
ensure_packages cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest \
  wine wine64 xvfb xdotool x11-apps imagemagick nsis python3-yaml locales-all
jobs="${SV_JOBS:-$(nproc)}"
WORK="$BUILD_DIR/e2e"

step() { printf '\n==== %s\n' "$*"; }

PASSED=0
FAILED=0
# check DESCRIPTION CONDITION: counts and prints the outcome of a shell condition.
check() {
  if eval "$2"; then
    PASSED=$((PASSED + 1))
    echo "  ok    $1"
  else
    FAILED=$((FAILED + 1))
    echo "  FAIL  $1"
  fi
}

cleanup() {
  stop_host || true
  timeout 20 wineserver -w 2>/dev/null || true
  stop_display
}
trap cleanup EXIT

# --- Build and prefix -----------------------------------------------------------------------------

step "Windows build"
cmake --preset windows >/dev/null
wine_prefix_ready
# The scenarios read the program's Russian texts, whatever the machine's locale.
set_program_language ru
cmake --build --preset windows -j "$jobs"
rm -rf "$WORK" "$SHOT_DIR"
mkdir -p "$WORK" "$SHOT_DIR"
start_display
echo "virtual display $DISPLAY"

if [ "${SV_E2E_UNIT:-1}" != 0 ]; then
  step "Windows unit tests under Wine"
  wine_server_keep
  check "every Windows unit test passes under Wine" 'ctest --test-dir "$BUILD_DIR" -j "$jobs" --output-on-failure'
  wine_server_end
fi

# --- Scenarios -------------------------------------------------------------------------------------

# Each file of tests/e2e/scenarios/ in the order of its name: a scenario, or a group that shares
# one run of the host.
for scenario in "$E2E_ROOT"/tests/e2e/scenarios/${SV_E2E_SCENARIOS:-*}.sh; do
  [ -f "$scenario" ] || continue  # a pattern that names none
  source "$scenario"
done

# --- GDI and USER objects --------------------------------------------------------------------------

if [ "${SV_E2E_LEAKS:-1}" != 0 ]; then
  step "leak check: 10,000 frames and 50 restarts"
  LEAK="$WORK/leaks"
  make_fixtures "$LEAK"
  rm -f "$LEAK/skins/beta.qxs"
  set +e
  wine_run "$HOST_EXE" leaks --app "$(win_path "$LEAK")" --frames 10000 --restarts 50 | tee "$WORK/leaks.log"
  LEAK_STATUS=${PIPESTATUS[0]}
  set -e
  check "GDI and USER objects stay flat" '[ "$LEAK_STATUS" -eq 0 ]'
fi

step "screenshots in $SHOT_DIR"
ls "$SHOT_DIR"
echo
echo "e2e: $PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
