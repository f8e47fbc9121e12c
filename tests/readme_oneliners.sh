#!/usr/bin/env bash
# The README's one-liners that turn a PNG into a gray-scale RAW: each must
# give back the bytes of the sample picture. Skipped (77) when neither
# ImageMagick nor netpbm is installed.
set -euo pipefail
sample=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

magick=""
for candidate in $(which -a convert 2>/dev/null); do
  if "$candidate" -version 2>/dev/null | grep -q ImageMagick; then magick=$candidate; break; fi
done
have_netpbm=$(command -v pngtopnm >/dev/null && command -v rawtopgm >/dev/null && echo yes || true)
[ -n "$magick" ] || [ -n "$have_netpbm" ] || { echo "no ImageMagick or netpbm: skipped"; exit 77; }

if [ -n "$have_netpbm" ]; then
  rawtopgm 480 160 "$sample" | pnmtopng > photo.png 2>/dev/null
else
  "$magick" -size 480x160 -depth 8 "gray:$sample" photo.png
fi

if [ -n "$magick" ]; then
  "$magick" photo.png -background white -alpha remove -colorspace Gray -depth 8 gray:photo.raw
  cmp photo.raw "$sample"
  echo "ImageMagick: same bytes"
fi
if [ -n "$have_netpbm" ]; then
  pngtopnm photo.png | ppmtopgm | tail -n +4 > photo.raw
  cmp photo.raw "$sample"
  echo "netpbm: same bytes"
fi
if [ -n "$magick" ]; then
  # The dithering recipe for photographs: three tones only, each on its own
  # side of the slicing thresholds 85 and 170.
  "$magick" xc:black xc:'gray(128)' xc:white +append -colorspace Gray three.png
  for dither in "-dither FloydSteinberg -remap three.png" "-ordered-dither o8x8,3"; do
    # shellcheck disable=SC2086  # the dithering options are words apart
    "$magick" photo.png -resize 480x160 -background white -alpha remove -colorspace Gray \
      $dither -depth 8 gray:dithered.raw
    levels=$(od -An -v -tu1 dithered.raw | tr -s ' ' '\n' | grep -v '^$' | sort -un | tr '\n' ' ')
    case "$levels" in
      "0 127 255 " | "0 128 255 ") echo "ImageMagick $dither: three tones" ;;
      *) echo "ImageMagick $dither gave the levels $levels" >&2; exit 1 ;;
    esac
  done
fi
