# shellcheck shell=bash
# Sourced by the tests of the guide's commands and of inkroad: which
# picture tools are here, and the pictures the tests start from.

# The gray of netpbm's ppmtopgm in ImageMagick, as docs/guide.md gives it.
# shellcheck disable=SC2034  # used by the scripts that source this one
readonly kMagickGray='floor((255*(77*r+150*g+29*b)+128.5)/256)/255'

# Sets magick to ImageMagick's command (a convert that is GraphicsMagick or
# something else again does not count), or to "".
find_magick() {
  local candidate
  magick=""
  for candidate in magick convert; do
    if command -v "$candidate" >/dev/null &&
      "$candidate" -version 2>/dev/null | grep -q ImageMagick; then
      magick=$candidate
      return 0
    fi
  done
}

# Sets netpbm to yes when every netpbm program the tests and inkroad use is
# here, else to "".
find_netpbm() {
  local tool
  netpbm=yes
  for tool in pngtopnm pnmtopng pamscale pamcomp pamflip pnminvert ppmmake ppmtopgm \
    ppmrainbow pnmremap rawtopgm pamfile pamdepth jpegtopnm; do
    command -v "$tool" >/dev/null || { netpbm=""; return 0; }
  done
}

# Writes a colour PNG of 640 x 480 to $1: ImageMagick's own logo, or a
# rainbow from netpbm.
colour_picture() {
  if [[ -n "$magick" ]]; then
    "$magick" logo: "png:$1"
  else
    ppmrainbow -width=640 -height=480 red yellow green cyan blue magenta | pnmtopng >"$1"
  fi
}

# Writes a gray PNG of $2 x $3 pixels, every one of level $1, to $4.
flat_picture() {
  local level=$1 width=$2 height=$3 out=$4
  {
    printf 'P5\n%d %d\n255\n' "$width" "$height"
    head -c $((width * height)) /dev/zero | tr '\0' "\\$(printf '%03o' "$level")"
  } >"$out.pgm"
  if [[ -n "$netpbm" ]]; then pnmtopng <"$out.pgm" >"$out"; else "$magick" "$out.pgm" "png:$out"; fi
  rm -f "$out.pgm"
}

# Writes variant $1 (0 to 7) of picture $2 to $3: turned, mirrored or
# inverted, so that each differs from the others.
picture_variant() {
  local -a magick_ops=("" -flip -flop "-rotate 90" "-rotate 180" "-rotate 270" -negate -transpose)
  local -a netpbm_ops=(cat "pamflip -tb" "pamflip -lr" "pamflip -r270" "pamflip -r180" "pamflip -r90"
    pnminvert "pamflip -transpose")
  if [[ -n "$magick" ]]; then
    # shellcheck disable=SC2086  # the operator is words
    "$magick" "$2" ${magick_ops[$1]} "png:$3"
  else
    # shellcheck disable=SC2086
    pngtopnm "$2" | ${netpbm_ops[$1]} | pnmtopng >"$3"
  fi
}

# A folder of programs that hide ImageMagick, to put first on PATH: each
# answers like a convert that is not ImageMagick.
make_magick_hider() {
  mkdir -p "$1"
  printf '#!/bin/sh\necho "not ImageMagick" >&2\nexit 1\n' >"$1/convert"
  cp "$1/convert" "$1/magick"
  chmod +x "$1/convert" "$1/magick"
}
