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
