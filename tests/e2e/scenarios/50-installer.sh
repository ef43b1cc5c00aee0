# shellcheck shell=bash
# The installer as a user meets it: a silent install into the user's profile, the installed
# program in the clock, a second start, a skin package opened with the program while it runs
# (and a damaged one), then the silent uninstall, which keeps the skin the user added; the skin
# author's tools, a component off by default (/SKINTOOLS when silent), in the installer and in
# the zip; and an install by its pages in the language chosen on the first, which becomes the
# program's (the value "Language"), and which the uninstaller removes.
# Sourced by scripts/e2e.sh, which provides `step`, `check` (each call counts one check), $WORK
# and the helpers of tests/e2e/lib.sh; the display and the Wine prefix are ready.
#
# Wine's shell opens files through HKEY_LOCAL_MACHINE\Software\Classes only, not the user's
# HKCU\Software\Classes that a per-user install writes, so a double click cannot be made here:
# the scenario reads the command the association registers and runs that, as the shell would.

# A Windows path of this prefix as a Unix path.
unix_of() { winepath -u "$1" 2>/dev/null; }
# The (Default) or named value of a key of the prefix's registry; empty when there is none.
reg_value() {
  local flag=(/ve)
  [ -n "${2-}" ] && flag=(/v "$2")
  wine_run reg query "$1" "${flag[@]}" 2>/dev/null | tr -d '\r' | awk -F'    ' 'NF >= 4 {print $4; exit}'
}
reg_key_exists() { wine_run reg query "$1" >/dev/null 2>&1; }
# The machine word of a PE file's header: 8664 for x86-64.
pe_machine() {
  local at
  at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((at + 4)) -N2 "$1" | tr -d ' '
}
millis() { date +%s%3N; }
box_titles() { report | awk -F'\t' '$1=="window" && $3=="#32770" && $9==1 {print $4}'; }
overlays() { report | awk -F'\t' '$1=="window" && $3=="SellvantoriumView"' | wc -l; }
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sellvantorium'
CLASSES='HKCU\Software\Classes'

step "scenario: the installer (cpack -G NSIS) and what it installs"
INSTALLER="$BUILD_DIR/sellvantorium-3.0.0.2-setup.exe"
rm -f "$INSTALLER"
(cd "$BUILD_DIR" && cpack -G NSIS >"$WORK/cpack.log" 2>&1) || cat "$WORK/cpack.log"
check "cpack -G NSIS makes sellvantorium-3.0.0.2-setup.exe" '[ -s "$INSTALLER" ]'
check "a 64-bit installer (this Wine runs no 32-bit one)" '[ "$(pe_machine "$INSTALLER")" = 8664 ]'
WINGET="$BUILD_DIR/winget/manifests/s/Sellvantorium/Sellvantorium/3.0.0.2"
check "its winget manifests have what winget requires, with its SHA-256" \
  '/usr/bin/python3 "$E2E_ROOT/packaging/winget/check_manifests.py" "$WINGET" "$INSTALLER" --version 3.0.0.2'

LOCAL_APPDATA=$(wine_run cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r') || true
ROAMING=$(wine_run cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r') || true
INSTALL_WIN="$LOCAL_APPDATA\\Programs\\Sellvantorium"
INSTALL=$(unix_of "$INSTALL_WIN")
PROGRAMS=$(unix_of "$ROAMING\\Microsoft\\Windows\\Start Menu\\Programs")
STARTUP="$PROGRAMS/StartUp"
# Whatever a broken earlier run left in this prefix goes first.
rm -rf "$INSTALL"
rm -f "$PROGRAMS/Sellvantorium.lnk" "$STARTUP/Sellvantorium.lnk"
wine_run reg delete "$UNINSTALL_KEY" /f >/dev/null 2>&1 || true
wine_run reg delete "$CLASSES\\.qxs" /f >/dev/null 2>&1 || true
wine_run reg delete "$CLASSES\\Sellvantorium.Skin" /f >/dev/null 2>&1 || true

T0=$(millis)
INSTALL_STATUS=0
wine_run "$INSTALLER" /S || INSTALL_STATUS=$?
echo "  (silent install: $(($(millis) - T0)) ms)"
check "the silent install succeeds" '[ "$INSTALL_STATUS" -eq 0 ]'
check "and keeps the program's language as it was (ru)" '[ "$(program_language)" = ru ]'
BUNDLED_SKINS=$(cd "$BUILD_DIR/skins" && ls -- *.qxs | LC_ALL=C sort | paste -sd "|")
check "it puts the program and its uninstaller into %LOCALAPPDATA%\\Programs\\Sellvantorium" \
  '[ -f "$INSTALL/sellvantorium.exe" ] && [ -f "$INSTALL/uninstall.exe" ] && cmp -s "$INSTALL/sellvantorium.exe" "$BUILD_DIR/src/platform/win32/sellvantorium.exe"'
check "and the bundled skins ($BUNDLED_SKINS)" '[ "$(ls "$INSTALL/skins" | LC_ALL=C sort | paste -sd "|")" = "$BUNDLED_SKINS" ]'
check "but not the skin author's tools, which are off unless chosen" '[ ! -e "$INSTALL/qxskin.exe" ] && [ ! -e "$INSTALL/docs" ]'
check "a Start menu shortcut to the program" '[ -f "$PROGRAMS/Sellvantorium.lnk" ] && grep -a -q -i "sellvantorium.exe" "$PROGRAMS/Sellvantorium.lnk"'
check "a shortcut in the Startup folder (\"start with Windows\" is on by default)" '[ -f "$STARTUP/Sellvantorium.lnk" ]'
check "an entry in the user's list of programs (HKCU)" \
  '[ "$(reg_value "$UNINSTALL_KEY" DisplayName)" = Sellvantorium ] && [ "$(reg_value "$UNINSTALL_KEY" DisplayVersion)" = 3.0.0.2 ] && [ "$(reg_value "$UNINSTALL_KEY" UninstallString)" = "\"$INSTALL_WIN\\uninstall.exe\"" ] && [ "$(reg_value "$UNINSTALL_KEY" QuietUninstallString)" = "\"$INSTALL_WIN\\uninstall.exe\" /S" ]'
OPEN_COMMAND=$(reg_value "$CLASSES\\Sellvantorium.Skin\\shell\\open\\command")
check "the .qxs association for the user: $OPEN_COMMAND" \
  '[ "$(reg_value "$CLASSES\\.qxs")" = Sellvantorium.Skin ] && [ "$OPEN_COMMAND" = "\"$INSTALL_WIN\\sellvantorium.exe\" \"%1\"" ]'
check "nothing for all users (HKLM)" '! reg_key_exists "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sellvantorium" && ! reg_key_exists "HKLM\\Software\\Classes\\Sellvantorium.Skin"'

step "scenario: the installed program in the clock, and a second start"
start_host "$WORK/installed" "$INSTALL" 72x24
check "the installed program shows its face in the clock" 'wait_until 30 overlay_shown'
CLOCK=$(window_rect TrayClockWClass)
sleep 0.6
I=$(shot 20-installed-first-start)
FIRST_BUNDLED=$(cut -d"|" -f1 <<<"$BUNDLED_SKINS")
check "with the first bundled skin ($FIRST_BUNDLED), written into the install folder's qx.ini" 'ini_names "$INSTALL" "$FIRST_BUNDLED"'
check "its face covers the clock's own magenta" '[ "$(count_colour "$I" "$CLOCK" 255,0,255)" -eq 0 ] && [ "$(count_colours "$I" "$CLOCK")" -ge 6 ]'
# The installed executable, as the Start menu or the Startup folder starts it.
T0=$(millis)
SECOND_STATUS=0
wine_run --timeout 20 "$INSTALL_WIN\\sellvantorium.exe" || SECOND_STATUS=$?
SECOND_MS=$(($(millis) - T0))
check "a second start ends at once ($SECOND_MS ms, status $SECOND_STATUS)" '[ "$SECOND_STATUS" -eq 0 ] && [ "$SECOND_MS" -le 2000 ]'
sleep 0.5
check "and leaves one overlay" '[ "$(overlays)" -eq 1 ] && [ "$(window_rect SellvantoriumView)" = "$CLOCK" ]'
check "the first one runs on" 'host_running'

step "scenario: a skin package opened with the running program is installed and shown"
FIXTURES="$WORK/installer-fixtures"
make_fixtures "$FIXTURES"
OPEN_EXE=$(sed -E 's/^"([^"]+)" "%1"$/\1/' <<<"$OPEN_COMMAND")
# What the shell runs for a double click on beta.qxs: the command with the file for %1.
T0=$(millis)
OPEN_STATUS=0
wine_run --timeout 20 "$OPEN_EXE" "$(win_path "$FIXTURES/skins/beta.qxs")" || OPEN_STATUS=$?
OPEN_MS=$(($(millis) - T0))
check "the start that opens it ends at once ($OPEN_MS ms)" '[ "$OPEN_STATUS" -eq 0 ] && [ "$OPEN_MS" -le 2000 ]'
check "the running program shows the new skin" 'wait_for_face "$FIXTURES" beta.qxs "$CLOCK" 20'
B=$(shot 21-installed-skin-by-hand-over)
check "on the screen ($(count_colour "$B" "$CLOCK" "$(fixture_colour "$FIXTURES" beta.qxs 2)") pixels of its ground)" 'face_is "$B" "$FIXTURES" beta.qxs "$CLOCK"'
check "it was copied into the install folder's skins" 'cmp -s "$INSTALL/skins/beta.qxs" "$FIXTURES/skins/beta.qxs"'
check "and qx.ini names it, keeping the animation switch" 'ini_names "$INSTALL" beta.qxs && [ "$(ini_line "$INSTALL/qx.ini" 6)" = true ]'
check "still one overlay" '[ "$(overlays)" -eq 1 ]'

step "scenario: a damaged package gets the message and changes nothing"
LC_ALL=C sed 's/set\.txt/sat.txt/g' "$FIXTURES/skins/alpha.qxs" >"$FIXTURES/damaged.qxs"
INI_BEFORE=$(cat "$INSTALL/qx.ini")
SKINS_BEFORE=$(ls "$INSTALL/skins" | paste -sd "|")
wine_run --timeout 20 "$OPEN_EXE" "$(win_path "$FIXTURES/damaged.qxs")" || true
not_a_skin_box() { report | grep -F "damaged.qxs" | grep -q -F "не является оболочкой Sellvantorium."; }
check "the box says the file is no Sellvantorium skin, naming it" 'wait_until 15 not_a_skin_box'
check "with the program's title" 'box_titles | grep -q -x -F "Sellvantorium v.3.0.0.2"'
sleep 0.3
shot 22-damaged-package >/dev/null
check "and its second line" 'report | grep -q -F "Оболочка не установлена."'
xdotool key Return
check "Return closes it" 'wait_until 10 "! not_a_skin_box"'
check "nothing was copied" '[ "$(ls "$INSTALL/skins" | paste -sd "|")" = "$SKINS_BEFORE" ]'
check "qx.ini is as it was" '[ "$(cat "$INSTALL/qx.ini")" = "$INI_BEFORE" ]'
check "and the face is still the new skin's" 'wait_for_face "$FIXTURES" beta.qxs "$CLOCK" 5'

step "scenario: the silent uninstall ends the program and keeps the skin the user added"
wine_run "$INSTALL_WIN\\uninstall.exe" /S || true
check "it ends the running program first" 'wait_until 15 "! host_running"'
stop_host
# The uninstaller runs on from a copy of itself; it is done when its last traces are gone.
uninstalled() {
  [ ! -e "$INSTALL/sellvantorium.exe" ] && [ ! -e "$INSTALL/uninstall.exe" ] &&
    [ ! -e "$PROGRAMS/Sellvantorium.lnk" ] && [ ! -e "$STARTUP/Sellvantorium.lnk" ] &&
    ! reg_key_exists "$CLASSES\\Sellvantorium.Skin"
}
check "it removes the program, the uninstaller and both shortcuts" 'wait_until 30 uninstalled'
check "and the bundled skins, keeping the added one and qx.ini" \
  '[ "$(ls "$INSTALL/skins" | paste -sd "|")" = beta.qxs ] && [ "$(ls "$INSTALL" | paste -sd "|")" = "qx.ini|skins" ]'
check "the entry in the list of programs and the association are gone" \
  '! reg_key_exists "$UNINSTALL_KEY" && ! reg_key_exists "$CLASSES\\.qxs"'
check "and so are the program's language and its key" '! reg_key_exists "$PROGRAM_KEY"'
# The scenarios go on reading the Russian texts.
set_program_language ru

step "scenario: install without the Startup shortcut, uninstall with everything"
wine_run "$INSTALLER" /S /NOAUTOSTART || true
check "/NOAUTOSTART leaves the Startup folder alone" '[ -f "$INSTALL/sellvantorium.exe" ] && [ -f "$PROGRAMS/Sellvantorium.lnk" ] && [ ! -e "$STARTUP/Sellvantorium.lnk" ]'
check "and an install over the kept files keeps them" '[ -f "$INSTALL/skins/beta.qxs" ] && [ -f "$INSTALL/qx.ini" ]'
wine_run "$INSTALL_WIN\\uninstall.exe" /S /PURGE || true
check "uninstall /PURGE removes the install folder whole" 'wait_until 30 "[ ! -e \"$INSTALL\" ] && uninstalled"'

step "scenario: the skin author's tools, chosen with /SKINTOOLS, and in the zip"
TOOLS_STATUS=0
wine "$INSTALLER" /S /SKINTOOLS || TOOLS_STATUS=$?
check "the silent install with /SKINTOOLS succeeds" '[ "$TOOLS_STATUS" -eq 0 ]'
check "and puts qxskin.exe beside the program" \
  '[ -f "$INSTALL/sellvantorium.exe" ] && cmp -s "$INSTALL/qxskin.exe" "$BUILD_DIR/tools/qxskin/qxskin.exe"'
check "with the author's guide and its pictures in docs" \
  'cmp -s "$INSTALL/docs/skin-format.md" "$E2E_ROOT/docs/skin-format.md" && [ -f "$INSTALL/docs/images/mask-rule.png" ]'
AUTHOR="$WORK/installed-author"
rm -rf "$AUTHOR"
mkdir -p "$AUTHOR"
wine "$INSTALL_WIN\\qxskin.exe" new "$(win_path "$AUTHOR/myskin")" </dev/null >/dev/null 2>&1 || true
wine "$INSTALL_WIN\\qxskin.exe" pack "$(win_path "$AUTHOR/myskin")" -o "$(win_path "$AUTHOR/myskin.qxs")" \
  </dev/null >/dev/null 2>&1 || true
check "the installed qxskin.exe makes a skin and packs it" '[ -s "$AUTHOR/myskin.qxs" ]'
wine "$INSTALLER" /S || true
check "an install without the tools takes away those of the install before" \
  '[ -f "$INSTALL/sellvantorium.exe" ] && [ ! -e "$INSTALL/qxskin.exe" ] && [ ! -e "$INSTALL/docs" ]'
wine "$INSTALLER" /S /SKINTOOLS || true
wine "$INSTALL_WIN\\uninstall.exe" /S || true
check "the uninstall removes the tools with the program: the install folder is gone" \
  'wait_until 30 "[ ! -e \"$INSTALL\" ] && uninstalled"'

ZIP="$BUILD_DIR/sellvantorium-3.0.0.2-win64.zip"
rm -f "$ZIP"
(cd "$BUILD_DIR" && cpack -G ZIP >"$WORK/cpack-zip.log" 2>&1) || cat "$WORK/cpack-zip.log"
zip_lists() { /usr/bin/python3 -m zipfile -l "$ZIP" | awk '{print $1}' | grep -q -x -F "$1"; }
check "the zip has qxskin.exe and the author's guide beside the program" \
  'zip_lists sellvantorium-3.0.0.2-win64/sellvantorium.exe && zip_lists sellvantorium-3.0.0.2-win64/qxskin.exe && zip_lists sellvantorium-3.0.0.2-win64/docs/skin-format.md'

step "scenario: an install by its pages in the language chosen on the first"
# A key as the keyboard gives it to the installer's window that has the focus.
installer_key() {
  xdotool key "$1"
  sleep "${2:-1}"
}
installer_window() { xdotool search --name "^$1" 2>/dev/null | head -1; }
# install_by_pages NAME [KEY]: the installer by its pages, under an English Windows: on the
# first page KEY (a letter that picks a language) or nothing, then Return through the pages and
# the box "run the program" unticked on the last one.
install_by_pages() {
  local name="$1" key="${2-}" pid rc
  local marker="$WORK/installer-$name.started"
  touch "$marker"
  sleep 1  # what the install writes is newer than the marker by the file system's clock
  # Wine now and then ends with a failure code before the program has shown anything (the rule
  # of cmake/wine-run.sh): such a start is made once more.
  local attempt
  for attempt in 1 2; do
    LC_ALL=en_US.UTF-8 wine "$INSTALLER" >"$WORK/installer-$name.log" 2>&1 &
    pid=$!
    wait_until 30 '[ -n "$(installer_window "Installer Language")" ] || ! kill -0 $pid 2>/dev/null' || true
    [ -n "$(installer_window "Installer Language")" ] && break
    rc=0
    wait "$pid" 2>/dev/null || rc=$?
    [ "$rc" -eq 0 ] && break
    echo "wine-run: Wine ended with code $rc before the installer showed its first page; started again" >&2
  done
  check "the first page asks for the language" '[ -n "$(installer_window "Installer Language")" ]'
  sleep 0.5
  shot "23-installer-language-$name" >/dev/null
  [ -n "$key" ] && installer_key "$key" 0.5
  installer_key Return 3
  check "then the wizard's pages" 'wait_until 10 "[ -n \"\$(installer_window Sellvantorium)\" ]"'
  installer_key Return 1.5
  shot "24-installer-components-$name" >/dev/null
  installer_key Return 1
  check "which install the program" 'wait_until 60 "[ \"\$INSTALL/uninstall.exe\" -nt \"\$marker\" ] && [ -f \"\$INSTALL/sellvantorium.exe\" ]"'
  # The last page: its box "run the program" has the focus; Space unticks it, Return ends.
  sleep 2
  installer_key space 0.5
  installer_key Return 1
  check "and end" 'wait_until 30 "! kill -0 $pid 2>/dev/null"'
  wait "$pid" 2>/dev/null || true
}
skin_type_name() {
  local file="$WORK/skin-type.reg"
  rm -f "$file"
  wine_run reg export "$CLASSES\\Sellvantorium.Skin" "$(win_path "$file")" /y >/dev/null 2>&1 || true
  [ -f "$file" ] && iconv -f UTF-16LE -t UTF-8 "$file" | tr -d '\r' | sed -n 's/^@="\(.*\)"$/\1/p' | head -1
}

# The program speaks Russian: the first page offers it, and Return keeps it.
set_program_language ru
install_by_pages russian
check "the program's language stays ru" '[ "$(program_language)" = ru ]'
check "and the installer spoke it: a skin package is an \"$(skin_type_name)\"" \
  '[ "$(skin_type_name)" = "Оболочка Sellvantorium" ]'
# Over it, "d" chooses Deutsch on the first page.
install_by_pages german d
check "the language chosen on the first page is now the program's (de)" '[ "$(program_language)" = de ]'
check "and the installer spoke it: a skin package is a \"$(skin_type_name)\"" \
  '[ "$(skin_type_name)" = Sellvantorium-Skin ]'
wine_run "$INSTALL_WIN\\uninstall.exe" /S /PURGE || true
check "the uninstall removes it with the program" 'wait_until 30 "[ ! -e \"\$INSTALL\" ] && ! reg_key_exists \"\$PROGRAM_KEY\""'
set_program_language ru
