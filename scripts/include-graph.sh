#!/usr/bin/env bash
# Prints the include arrows between the folders of src/ and fails when one runs the wrong way.
#
# The folders stand in layers: platform -> app -> overlay -> skin, config -> core, with ui/ as the
# seam that app and platform share (ui itself sees core only). An arrow may only go down.
#
# Usage: scripts/include-graph.sh [SRC_DIR]     (default: src/ beside this script)
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
cd "$src"

# The folder of a path below src/: its first part, or two parts under platform/.
folder_of() {
  case "$1" in
    platform/*) local rest="${1#platform/}"; echo "platform/${rest%%/*}" ;;
    *) echo "${1%%/*}" ;;
  esac
}

rank_of() {
  case "$1" in
    core) echo 0 ;;
    skin | config) echo 1 ;;
    overlay) echo 2 ;;
    app) echo 3 ;;
    platform/*) echo 4 ;;
    *) echo "" ;;
  esac
}

allowed() {
  local from="$1" to="$2"
  if [ "$to" = ui ]; then
    [ "$from" = app ] || [[ "$from" == platform/* ]]
    return
  fi
  if [ "$from" = ui ]; then
    [ "$to" = core ]
    return
  fi
  local rf rt
  rf="$(rank_of "$from")"
  rt="$(rank_of "$to")"
  [ -n "$rf" ] && [ -n "$rt" ] && [ "$rt" -lt "$rf" ]
}

arrows=$(
  find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort | while read -r file; do
    from="$(folder_of "$file")"
    { grep -o '^#include "[^"]*"' "$file" || true; } | sed 's/^#include "//; s/"$//' | while read -r inc; do
      [ -e "$inc" ] || continue  # a header of the same folder named without its folder
      to="$(folder_of "$inc")"
      if [ "$from" != "$to" ]; then printf '%s\t%s\t%s\t%s\n' "$from" "$to" "$file" "$inc"; fi
    done
  done
)

bad=0
echo "folder arrows (files including across folders):"
while IFS=$'\t' read -r from to count; do
  mark="ok"
  allowed "$from" "$to" || { mark="WRONG WAY"; bad=1; }
  printf '  %-18s -> %-18s %3s  %s\n' "$from" "$to" "$count" "$mark"
done < <(printf '%s\n' "$arrows" | awk -F'\t' 'NF {n[$1"\t"$2]++} END {for (k in n) print k"\t"n[k]}' | sort)
printf 'file-to-folder arrows: %s\n' "$(printf '%s\n' "$arrows" | awk -F'\t' 'NF {print $3"\t"$2}' | sort -u | wc -l)"

if [ "$bad" -ne 0 ]; then
  echo "the includes that run the wrong way:"
  while IFS=$'\t' read -r from to file inc; do
    allowed "$from" "$to" || echo "  $file -> $inc"
  done <<<"$arrows"
  exit 1
fi
