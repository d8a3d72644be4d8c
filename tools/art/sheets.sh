#!/bin/sh
# Contact sheets of the drawn pictures, for looking at the art: all tiles over each backdrop,
# the actors enlarged. Usage: sheets.sh <pictures folder> <output folder>
set -e
in=$1
out=$2
mkdir -p "$out"
tiles=$(ls "$in"/tiles/t*.bmp)
montage $tiles -background none -transparent black -tile 20x -geometry 32x32+0+0 "$out/tiles_raw.png"
size=$(identify -format '%wx%h' "$out/tiles_raw.png")
for d in 09 10 11 12 13 14 15 16 17; do
  convert "$in/def/d$d.bmp" -gravity northwest -crop "$size+0+0" +repage -background '#202030' -extent "$size" "$out/bg$d.png"
  composite -gravity northwest "$out/tiles_raw.png" "$out/bg$d.png" "$out/tiles_on_$d.png"
  convert "$out/tiles_on_$d.png" -scale 200% "$out/tiles_on_${d}_x2.png"
done
montage "$in"/player/p*.bmp -background '#406080' -transparent black -tile 10x -geometry +4+4 "$out/actors_raw.png"
convert "$out/actors_raw.png" -scale 400% "$out/actors_x4.png"
montage "$in"/def/d0[0-35-8].bmp -background '#406080' -tile 8x -geometry +4+4 "$out/def_raw.png"
convert "$out/def_raw.png" -scale 300% "$out/def_x3.png"
convert "$in/def/d04.bmp" -scale 200% "$out/font_x2.png"
mkart=$(dirname "$in")/mkart
if [ -x "$mkart" ]; then
  "$mkart" "$out/pictures" --preview
  for s in 0 1 2 3 4 5 6 7 8; do convert "$out/pictures/scene$s.bmp" "$out/scene$s.png"; done
  # every world at a glance: the nine scenes at half size, three to a row
  montage "$out"/scene[0-8].png -tile 3x -geometry 320x240+2+2 -background '#101018' "$out/worlds.png"
fi
