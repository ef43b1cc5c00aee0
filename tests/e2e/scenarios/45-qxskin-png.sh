# shellcheck shell=bash
# qxskin.exe for skin authors: the same PNG sources packed by the Windows build (the system's
# WIC decoder, under Wine) and by the native build (libspng) give the same package, byte for
# byte, for every kind of PNG; and neither qxskin.exe nor the program writes through a link of
# the Unix file system standing at a temporary name (a package's .part, qx.ini.new).
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.

QXSKIN_EXE="$BUILD_DIR/tools/qxskin/qxskin.exe"
NATIVE_DIR="$E2E_ROOT/build/native"

step "scenario: qxskin.exe packs PNG sources to the bytes the native qxskin writes"
# The native side: the fixture writer and qxskin of the native build (built here when the
# native build is not there yet, as when this script runs alone).
ensure_packages "${NATIVE_PACKAGES[@]}"
[ -f "$NATIVE_DIR/build.ninja" ] || cmake --preset native >/dev/null
cmake --build "$NATIVE_DIR" -j "$jobs" --target qxskin qxskin_png_fixtures >"$WORK/native-build.log" 2>&1 ||
  cat "$WORK/native-build.log"
PNG_SRC="$WORK/png-sources"
PNG_OUT="$WORK/png-packages"
rm -rf "$PNG_SRC" "$PNG_OUT"
mkdir -p "$PNG_OUT"
"$NATIVE_DIR/tests/tools/qxskin_png_fixtures" "$PNG_SRC" >/dev/null
KINDS=0
SAME=0
WINE_FAILED=0
for src in "$PNG_SRC"/*/; do
  kind=$(basename "$src")
  KINDS=$((KINDS + 1))
  "$NATIVE_DIR/tools/qxskin/qxskin" pack "$src" -o "$PNG_OUT/$kind.native.qxs" >/dev/null
  wine "$QXSKIN_EXE" pack "$(win_path "$src")" -o "$(win_path "$PNG_OUT/$kind.wine.qxs")" \
    </dev/null >/dev/null 2>"$PNG_OUT/$kind.wine.err" || WINE_FAILED=$((WINE_FAILED + 1))
  if cmp -s "$PNG_OUT/$kind.native.qxs" "$PNG_OUT/$kind.wine.qxs"; then
    SAME=$((SAME + 1))
  else
    echo "  (differs: $kind)"
  fi
done
check "qxskin.exe packs all $KINDS kinds of PNG" '[ "$KINDS" -ge 29 ] && [ "$WINE_FAILED" -eq 0 ]'
check "each package is byte for byte the native one ($SAME of $KINDS)" '[ "$SAME" -eq "$KINDS" ]'
ONE="$PNG_SRC/15-rgba-8-bit"
members_of() { "$NATIVE_DIR/tools/qxskin/qxskin" unpack "$1" "$2" >/dev/null && ls "$2" | paste -sd "|"; }
check "with the pictures and the masks made from the PNG files" \
  '[ "$(members_of "$PNG_OUT/15-rgba-8-bit.wine.qxs" "$WORK/png-unpacked")" = "0.bmp|0m.bmp|1.bmp|back.bmp|backm.bmp|hani0.bmp|set.txt|upani0.bmp|upani0m.bmp" ]'
"$NATIVE_DIR/tools/qxskin/qxskin" check "$ONE" >"$WORK/png-check.native" || true
wine "$QXSKIN_EXE" check "$(win_path "$ONE")" </dev/null 2>/dev/null | tr -d '\r' >"$WORK/png-check.wine" || true
check "qxskin.exe check names the PNG whose alpha the mask cuts, as the native one does" \
  'grep -q "^\"back.png\" has [0-9]* partly transparent pixels" "$WORK/png-check.wine" && cmp -s "$WORK/png-check.native" "$WORK/png-check.wine"'

step "scenario: no file is written through a link at a temporary name, under Wine"
LINKS="$WORK/links"
rm -rf "$LINKS"
mkdir -p "$LINKS/out"
printf 'not ours' >"$LINKS/precious.txt"
ln -s ../precious.txt "$LINKS/out/linked.qxs.part"
ln -s ../gone.txt "$LINKS/out/dangling.qxs.part"
LINK_ERR=$(wine "$QXSKIN_EXE" pack "$(win_path "$ONE")" -o "$(win_path "$LINKS/out/linked.qxs")" </dev/null 2>&1 >/dev/null | tr -d '\r') || true
check "qxskin.exe pack refuses a .part that is a link to a file: $LINK_ERR" \
  '[[ "$LINK_ERR" == *"linked.qxs.part\": cannot create: a link stands at that name"* ]] && [ ! -e "$LINKS/out/linked.qxs" ]'
wine "$QXSKIN_EXE" pack "$(win_path "$ONE")" -o "$(win_path "$LINKS/out/dangling.qxs")" </dev/null >/dev/null 2>&1 || true
check "and one that is a dangling link" '[ ! -e "$LINKS/out/dangling.qxs" ] && [ ! -e "$LINKS/gone.txt" ]'
check "the file the link names is as it was, and both links are still links" \
  '[ "$(cat "$LINKS/precious.txt")" = "not ours" ] && [ -L "$LINKS/out/linked.qxs.part" ] && [ -L "$LINKS/out/dangling.qxs.part" ]'

# The first start writes the default qx.ini through qx.ini.new.
LINKED_APP="$WORK/linked-app"
make_fixtures "$LINKED_APP"
rm -f "$LINKED_APP/qx.ini"
printf 'not ours' >"$WORK/precious-ini.txt"
ln -s ../precious-ini.txt "$LINKED_APP/qx.ini.new"
start_host "$WORK/linked-app-run" "$LINKED_APP" 72x24
check "the program starts with a link at qx.ini.new" 'wait_until 30 overlay_shown'
stop_host
check "and writes nothing through it: no qx.ini, the link and the file it names as they were" \
  '[ ! -e "$LINKED_APP/qx.ini" ] && [ -L "$LINKED_APP/qx.ini.new" ] && [ "$(cat "$WORK/precious-ini.txt")" = "not ours" ]'
