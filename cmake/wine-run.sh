#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: CTest's and the build's way of starting one.
#
# Now and then (about once in a few thousand starts, seen on CI and never reproduced here) a Wine
# process ends with a failure code before the program has printed a single byte: Wine did not get
# as far as running it. A test program always prints before its first test runs (GoogleTest
# flushes its banner), so a run that failed with no output at all never ran a test; it is started
# once more, and said so on stderr with the code Wine gave. A run that printed anything, failed or
# not, is taken as it is.
set -uo pipefail

WINE="${SV_WINE:-wine}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

# The output goes through as it comes (a test that hangs still shows what it printed), and a copy
# tells whether there was any.
"$WINE" "$@" | tee "$out"
rc="${PIPESTATUS[0]}"
if [ "$rc" -ne 0 ] && [ ! -s "$out" ]; then
  echo "wine-run: Wine ended with code $rc before the program printed anything; started again" >&2
  rm -f "$out"
  trap - EXIT
  exec "$WINE" "$@"
fi
exit "$rc"
