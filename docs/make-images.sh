#!/usr/bin/env bash
# Draws the pictures of docs/skin-format.md with the project's own tools (qxskin new, pack,
# render) and ImageMagick for scaling and side-by-side layout. Run from anywhere after a native
# build: docs/make-images.sh
set -euo pipefail
cd "$(dirname "$0")/.."
q=build/native/tools/qxskin/qxskin
out=docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
big() { convert "$1" -filter point -resize "$2%" "$3"; }

# The starting skin of `qxskin new`, as the program shows it.
"$q" new "$work/start" >/dev/null
"$q" pack "$work/start" -o "$work/start.qxs" >/dev/null
"$q" render "$work/start.qxs" --time 09:05:07 -o "$work/start.png" >/dev/null
big "$work/start.png" 600 "$out/new-template.png"

# The mask rule: the background where the hours' units digit goes, the digit's picture on white
# and its mask, placed as the skin places them, and what the two blits leave there.
convert "$work/start/back.bmp" -crop 10x16+11+0 +repage "$work/ground.png"
convert -size 10x16 xc:white "$work/start/8.bmp" -geometry +1+2 -composite "$work/pic.png"
convert -size 10x16 xc:white "$work/start/8m.bmp" -geometry +1+2 -composite "$work/mask.png"
"$q" render "$work/start.qxs" --time 08:08:00 -o "$work/eights.png" >/dev/null
convert "$work/eights.png" -crop 10x16+11+0 +repage "$work/result.png"
for f in ground pic mask result; do big "$work/$f.png" 800 "$work/$f-big.png"; done
convert "$work/ground-big.png" "$work/pic-big.png" "$work/mask-big.png" "$work/result-big.png" \
  -bordercolor '#888888' -border 2 -background white -splice 12x0 +append "$out/mask-rule.png"

# Every bundled skin at one time of day, on a light and on a dark taskbar: each in a clock of its
# own size with two pixels of the taskbar around it, side by side.
shots=()
for pkg in build/native/skins/*.qxs; do
  name=$(basename "$pkg" .qxs)
  "$q" render "$pkg" --time 09:05:07 --ticks 10 -o "$work/$name-size.png" >/dev/null
  size=$(identify -format '%[fx:w+4]x%[fx:h+4]' "$work/$name-size.png")
  for bar in 0xF3F3F3 0x202020; do
    "$q" render "$pkg" --time 09:05:07 --ticks 10 --clock "$size" --backdrop "$bar" \
      -o "$work/$name-$bar.png" >/dev/null
  done
  convert "$work/$name-0xF3F3F3.png" "$work/$name-0x202020.png" -background white -splice 8x0 \
    +append -filter point -resize 400% "$work/$name-big.png"
  shots+=("$work/$name-big.png")
done
convert "${shots[@]}" -background white -splice 0x16 -append "$out/bundled-skins.png"

# Every bundled skin in a Windows 11 clock (88 x 40) on a dark, a light and an accent-coloured
# taskbar, with animation on and, below, off: what the skin leaves transparent shows the
# taskbar, and a skin with a set for dark taskbars shows it on the dark and the accent one.
rows=()
for pkg in build/native/skins/*.qxs; do
  name=$(basename "$pkg" .qxs)
  for animation in on off; do
    cells=()
    for bar in 0x202020:'#202020' 0xF3F3F3:'#f3f3f3' 0x9E5A00:'#005a9e'; do
      cell="$work/$name-$animation-${bar%%:*}"
      "$q" render "$pkg" --time 09:05:07 --ticks 10 --animation "$animation" --clock 88x40 \
        --backdrop "${bar%%:*}" -o "$cell.png" >/dev/null
      convert "$cell.png" -bordercolor "${bar#*:}" -border 8x0 -filter point -resize 300% \
        "$cell-big.png"
      cells+=("$cell-big.png")
    done
    convert "${cells[@]}" -background white -splice 12x0 +append "$work/$name-$animation-row.png"
  done
  convert "$work/$name-on-row.png" "$work/$name-off-row.png" -background white -splice 0x4 \
    -append "$work/$name-rows.png"
  rows+=("$work/$name-rows.png")
done
convert "${rows[@]}" -background white -splice 0x16 -append "$out/skins-on-taskbars.png"
echo "pictures written to $out"
