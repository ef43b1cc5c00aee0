#!/usr/bin/env bash
# The winget manifests as the build makes them, for a stand-in installer: the checker passes
# them, and it refuses them once the installer is another file or a required field is gone.
# Usage: winget_manifests_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
check="$src/packaging/winget/check_manifests.py"
printf 'MZ stand-in installer\n' >"$work/sellvantorium-9.8.7.6-setup.exe"
cmake -DINSTALLER="$work/sellvantorium-9.8.7.6-setup.exe" -DVERSION=9.8.7.6 \
  -DURL_PATTERN='https://sellvantorium.example/releases/v@VERSION@/@FILE@' -DOUTPUT="$work/out" \
  -P "$src/packaging/winget/configure_manifests.cmake" >/dev/null
folder="$work/out/manifests/s/Sellvantorium/Sellvantorium/9.8.7.6"
failed=0
expect() {  # expect STATUS GREP-PATTERN DESCRIPTION COMMAND...
  local want="$1" pattern="$2" what="$3" out status
  shift 3
  set +e
  out=$("$@" 2>&1)
  status=$?
  set -e
  if [ "$status" -eq "$want" ] && grep -q -- "$pattern" <<<"$out"; then
    echo "ok    $what"
  else
    echo "FAIL  $what (exit $status):"
    echo "$out"
    failed=1
  fi
}
expect 0 "SHA-256 .* matches" "the manifests the build makes pass" \
  /usr/bin/python3 "$check" "$folder" "$work/sellvantorium-9.8.7.6-setup.exe" --version 9.8.7.6
expect 0 "InstallerUrl: https://sellvantorium.example/releases/v9.8.7.6/sellvantorium-9.8.7.6-setup.exe" \
  "the address is made from the pattern" cat "$folder/Sellvantorium.Sellvantorium.installer.yaml"
expect 1 "PackageVersion is 9.8.7.6, not 3.0.0.2" "another version is told" \
  /usr/bin/python3 "$check" "$folder" "$work/sellvantorium-9.8.7.6-setup.exe" --version 3.0.0.2
printf 'another file\n' >"$work/sellvantorium-9.8.7.6-setup.exe"
expect 1 "is not the installer's" "another installer does not match the SHA-256" \
  /usr/bin/python3 "$check" "$folder" "$work/sellvantorium-9.8.7.6-setup.exe"
for field in License Scope Silent; do
  cmake -DINSTALLER="$work/sellvantorium-9.8.7.6-setup.exe" -DVERSION=9.8.7.6 \
    -DURL_PATTERN='https://sellvantorium.example/@FILE@' -DOUTPUT="$work/out" \
    -P "$src/packaging/winget/configure_manifests.cmake" >/dev/null
  sed -i "/^ *$field:/d" "$folder"/*.yaml
  expect 1 "$field" "a manifest without $field is refused" \
    /usr/bin/python3 "$check" "$folder" "$work/sellvantorium-9.8.7.6-setup.exe"
done
exit "$failed"
