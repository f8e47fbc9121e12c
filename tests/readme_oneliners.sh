#!/usr/bin/env bash
# The one-liners of the road by hand (docs/guide.md) that turn a PNG into a
# gray-scale RAW: the guide must hold each command as this test runs it; on
# the sample, a gray picture, each must give back its bytes; on a colour
# picture the ImageMagick and the netpbm line must give the same bytes; the
# scaling lines must make a RAW of the size they print. The runs are skipped
# (77) when neither ImageMagick nor netpbm is installed.
set -euo pipefail
sample=$1
here=$(dirname "$0")
guide=$(cd "$here/.." && pwd)/docs/guide.md
# shellcheck source=tests/pictures.sh
source "$here/pictures.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The guide's text with its continued lines joined, so that a command split
# over lines reads as one.
guide_text=$(sed -e ':a' -e '/\\$/{N;s/\\\n *//;ba' -e '}' "$guide")
in_guide() {  # COMMAND: the guide holds it word for word
  grep -qF -- "$1" <<<"$guide_text" || { echo "docs/guide.md lacks: $1" >&2; exit 1; }
}
in_guide "convert photo.png -auto-orient -colorspace sRGB -background white -alpha remove -channel R -fx '$kMagickGray' -separate -depth 8 gray:photo.raw"
in_guide "pngtopnm -mix -background=white photo.png | ppmtopgm | tail -n +4 > photo.raw"
in_guide "convert photo.png -auto-orient -colorspace sRGB -background white -alpha remove -resize 480x160 -channel R -fx '$kMagickGray' -separate -print '%w x %h\n' -depth 8 gray:photo.raw"
in_guide "pngtopnm -mix -background=white photo.png | pamscale -xyfit 480 160 | ppmtopgm > photo.pgm"
in_guide "tail -n +4 photo.pgm > photo.raw"
in_guide "ppmmake white 480 160 > screen.ppm"
# The scaling table's cells, its pipes escaped as Markdown has them.
in_guide "| fit inside | \`-resize 480x160\` | \`pamscale -xyfit 480 160 \\|\` |"
in_guide "| cover and crop | \`-resize '480x160^' -gravity center -extent 480x160\` | \`pamscale -xyfill 480 160 \\| pamcomp -align=center -valign=middle - screen.ppm \\|\` |"
in_guide "| fit and pad | \`-resize 480x160 -gravity center -extent 480x160\` | \`pamscale -xyfit 480 160 \\| pamcomp -align=center -valign=middle - screen.ppm \\|\` |"
in_guide "convert xc:black xc:'gray(128)' xc:white +append -colorspace Gray three.png"
for dither in "-dither FloydSteinberg -remap three.png" "-ordered-dither o8x8,3"; do
  in_guide "convert photo.png -resize 480x160 -background white -alpha remove -colorspace Gray $dither -depth 8 gray:photo.raw"
done
echo "docs/guide.md: the commands run below"

find_magick
find_netpbm
[ -n "$magick" ] || [ -n "$netpbm" ] || { echo "no ImageMagick or netpbm: skipped"; exit 77; }

magick_line() {  # PICTURE [SCALING...] > the RAW in photo.raw, its size on stdout
  local picture=$1
  shift
  "$magick" "$picture" -auto-orient -colorspace sRGB -background white -alpha remove "$@" \
    -channel R -fx "$kMagickGray" -separate -print '%w x %h\n' -depth 8 gray:photo.raw
}

netpbm_line() {  # PICTURE [SCALING COMMAND] > the RAW in photo.raw
  local picture=$1
  shift
  if [ $# -eq 0 ]; then set -- cat; fi
  pngtopnm -mix -background=white "$picture" | "$@" | ppmtopgm >photo.pgm
  tail -n +4 photo.pgm >photo.raw
}

if [ -n "$netpbm" ]; then
  rawtopgm 480 160 "$sample" | pnmtopng >sample.png 2>/dev/null
else
  "$magick" -size 480x160 -depth 8 "gray:$sample" sample.png
fi
if [ -n "$magick" ]; then
  magick_line sample.png >/dev/null
  cmp photo.raw "$sample"
  echo "ImageMagick: the sample's bytes"
fi
if [ -n "$netpbm" ]; then
  netpbm_line sample.png
  cmp photo.raw "$sample"
  echo "netpbm: the sample's bytes"
fi

colour_picture colour.png
if [ -n "$magick" ] && [ -n "$netpbm" ]; then
  magick_line colour.png >/dev/null
  mv photo.raw magick.raw
  netpbm_line colour.png
  cmp magick.raw photo.raw
  echo "colour picture: the same bytes from both"
fi

# The scaling lines: the size printed is the RAW's own (a 640 x 480 picture
# fits as 213 x 160); filling and padding give the whole screen.
expect_raw() {  # WHAT WIDTH HEIGHT PRINTED
  local bytes
  bytes=$(stat -c %s photo.raw)
  [ "$bytes" -eq $(($2 * $3)) ] || { echo "$1: $bytes bytes, not $2 x $3" >&2; exit 1; }
  [ "$4" = "$2 x $3" ] || [ "$4" = "photo.pgm:	PGM raw, $2 by $3  maxval 255" ] ||
    { echo "$1: printed '$4' for $2 x $3" >&2; exit 1; }
}
if [ -n "$magick" ]; then
  expect_raw "ImageMagick fit" 213 160 "$(magick_line colour.png -resize 480x160)"
  expect_raw "ImageMagick fill" 480 160 \
    "$(magick_line colour.png -resize '480x160^' -gravity center -extent 480x160)"
  expect_raw "ImageMagick pad" 480 160 \
    "$(magick_line colour.png -resize 480x160 -gravity center -extent 480x160)"
  echo "ImageMagick: scaled RAWs of the size printed"
fi
if [ -n "$netpbm" ]; then
  ppmmake white 480 160 >screen.ppm
  netpbm_line colour.png pamscale -xyfit 480 160
  expect_raw "netpbm fit" 213 160 "$(pamfile photo.pgm)"
  netpbm_line colour.png sh -c 'pamscale -xyfill 480 160 | pamcomp -align=center -valign=middle - screen.ppm'
  expect_raw "netpbm fill" 480 160 "$(pamfile photo.pgm)"
  netpbm_line colour.png sh -c 'pamscale -xyfit 480 160 | pamcomp -align=center -valign=middle - screen.ppm'
  expect_raw "netpbm pad" 480 160 "$(pamfile photo.pgm)"
  echo "netpbm: scaled RAWs of the size printed"
fi
if [ -n "$magick" ]; then
  # The dithering recipe for photographs: three tones only, each on its own
  # side of the slicing thresholds 85 and 170.
  "$magick" xc:black xc:'gray(128)' xc:white +append -colorspace Gray three.png
  for dither in "-dither FloydSteinberg -remap three.png" "-ordered-dither o8x8,3"; do
    # shellcheck disable=SC2086  # the dithering options are words apart
    "$magick" colour.png -resize 480x160 -background white -alpha remove -colorspace Gray \
      $dither -depth 8 gray:dithered.raw
    levels=$(od -An -v -tu1 dithered.raw | tr -s ' ' '\n' | grep -v '^$' | sort -un | tr '\n' ' ')
    case "$levels" in
      "0 127 255 " | "0 128 255 ") echo "ImageMagick $dither: three tones" ;;
      *) echo "ImageMagick $dither gave the levels $levels" >&2; exit 1 ;;
    esac
  done
fi
