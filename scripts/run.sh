#!/usr/bin/env bash
# The README's run command: builds sellvantorium.exe and runs it under Wine inside a stand-in
# taskbar with the bundled skins (scripts/run-windows.sh does the work; see there).
set -euo pipefail
exec "$(dirname "$0")/run-windows.sh" "$@"
