#!/usr/bin/env bash
# inkroad end to end: inkroad_test.sh INKROAD CASE, with INKROAD beside the
# built tools. Each case runs with ImageMagick and again with netpbm alone
# where both are here. Skipped (77) when neither is installed.
set -euo pipefail
inkroad=$1
case_name=$2
tools=$(dirname "$inkroad")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/pictures.sh
source "$here/pictures.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

find_magick
find_netpbm
[ -n "$magick" ] || [ -n "$netpbm" ] || { echo "no ImageMagick or netpbm: skipped"; exit 77; }
make_magick_hider "$work/hide-magick"
colour_picture "$work/colour.png"

converter=""
fail() {
  echo "FAIL ($converter): $*" >&2
  exit 1
}

# Runs the body "$@" once per converter that is here, with converter set
# and, for netpbm, ImageMagick hidden from PATH.
for_each_converter() {
  local path=$PATH
  if [ -n "$magick" ]; then converter=ImageMagick "$@"; fi
  if [ -n "$netpbm" ]; then PATH="$work/hide-magick:$path" converter=netpbm "$@"; fi
}

# A private TMPDIR per run, so that what a run leaves there shows.
fresh_tmp() {
  rm -rf "$work/tmp"
  mkdir "$work/tmp"
}

expect_no_temporaries() {
  local left
  left=$(ls -A "$work/tmp")
  [ -z "$left" ] || fail "$1 left in TMPDIR: $left"
}

# The README's road of one picture, by hand: photo.png in the current folder
# to PHOTO.PIC.
manual_road() {
  local rows
  if [ "$converter" = ImageMagick ]; then
    rows=$("$magick" photo.png -background white -alpha remove -resize 480x160 -channel R \
      -fx "$kMagickGray" -separate -print '%w x %h\n' -depth 8 gray:photo.raw)
    rows=${rows##* }
  else
    pngtopnm -mix -background=white photo.png | pamscale -xyfit 480 160 | ppmtopgm >photo.pgm
    rows=$(pamfile photo.pgm | sed 's/.* by \([0-9]*\) .*/\1/')
    tail -n +4 photo.pgm >photo.raw
  fi
  setsid -w "$tools/tonesift" photo.raw <<<$'85\n170\n' >/dev/null
  cat PHOTO.BLK PHOTO.GRY >photo.all
  setsid -w "$tools/inkpack" photo.all <<<$'2\nn\n'"$rows"$'\n' >/dev/null
}

check_manual_road() {
  rm -rf manual road && mkdir manual road
  cp colour.png manual/photo.png
  cp colour.png road/photo.png
  (cd manual && manual_road)
  fresh_tmp
  TMPDIR=$work/tmp "$inkroad" road/photo.png >/dev/null
  cmp manual/PHOTO.PIC road/PHOTO.PIC || fail "inkroad and the README's road differ"
  expect_no_temporaries "a run"
  [ "$(ls road)" = "$(printf 'PHOTO.PIC\nphoto.png')" ] || fail "beside the picture: $(ls road)"
  echo "$converter: the PIC of the README's road"
}

# Prints the descriptors' width and height fields: "W1 H1 W2 H2".
descriptor_sizes() {
  od -An -tu2 -j 8 -N 24 -v "$1" | tr -s ' \n' ' ' |
    awk '{ print $2, $3, $8, $9 }'
}

check_fill() {
  rm -rf fill && mkdir fill && cp colour.png fill/wide.png
  "$inkroad" --fill fill/wide.png >/dev/null
  [ "$(descriptor_sizes fill/WIDE.PIC)" = "480 160 480 160" ] ||
    fail "--fill gave $(descriptor_sizes fill/WIDE.PIC)"
  [ "$(stat -c %s fill/WIDE.PIC)" -eq $((32 + 2 * 60 * 160)) ] || fail "--fill: wrong file size"
  "$inkroad" fill/wide.png >/dev/null
  [ "$(descriptor_sizes fill/WIDE.PIC)" = "213 160 213 160" ] ||
    fail "fit gave $(descriptor_sizes fill/WIDE.PIC)"
  "$inkroad" --fill --size 100x100 fill/wide.png >/dev/null
  [ "$(descriptor_sizes fill/WIDE.PIC)" = "100 100 100 100" ] ||
    fail "--fill --size 100x100 gave $(descriptor_sizes fill/WIDE.PIC)"
  "$inkroad" --keep fill/wide.png >/dev/null
  [ "$(descriptor_sizes fill/WIDE.PIC)" = "640 480 640 480" ] ||
    fail "--keep gave $(descriptor_sizes fill/WIDE.PIC)"
  echo "$converter: --fill, --size and --keep give the bitmaps' sizes"
}

# Counts the set bits (black pixels) in $3 bytes of file $1 from offset $2.
set_bits() {
  od -An -tu1 -v -j "$2" -N "$3" "$1" |
    awk '{ for (i = 1; i <= NF; ++i) for (b = $i; b > 0; b = int(b / 2)) n += b % 2 } END { print n + 0 }'
}

# A flat gray of level 64 lies between black and the middle tone (128 for
# the thresholds 85 and 170): undithered it is all black; dithered it is a
# mix of black and gray pixels, and never white.
check_dither() {
  local pixels=$((480 * 160)) black gray
  rm -rf dither && mkdir dither
  flat_picture 64 480 160 dither/flat.png
  "$inkroad" dither/flat.png >/dev/null
  black=$(set_bits dither/FLAT.PIC 32 9600) gray=$(set_bits dither/FLAT.PIC 9632 9600)
  [ "$black $gray" = "$pixels 0" ] || fail "undithered: $black black and $gray gray pixels"
  "$inkroad" --dither dither/flat.png >/dev/null
  black=$(set_bits dither/FLAT.PIC 32 9600) gray=$(set_bits dither/FLAT.PIC 9632 9600)
  [ $((black + gray)) -eq "$pixels" ] || fail "dithered: $black black and $gray gray of $pixels"
  if [ $((black * 10)) -le $((pixels * 3)) ] || [ $((black * 10)) -ge $((pixels * 7)) ]; then
    fail "dithered: $black black pixels of $pixels"
  fi
  echo "$converter: --dither mixes black and gray ($black and $gray)"
}

# Names with blanks, names that start with "-", a name that ImageMagick
# would read as its own logo, a name with two dots; the PIC is named as
# inkpack names its output.
check_names() {
  rm -rf names && mkdir -p "names/sub dir"
  flat_picture 30 16 8 names/dark.png
  cp colour.png "names/sub dir/-my cat.png"
  cp names/dark.png "names/logo:"
  cp colour.png names/a.b.png
  cp colour.png "names/-my cat.png"
  (cd names && "$inkroad" -- "-my cat.png" >/dev/null)
  "$inkroad" -- "names/sub dir/-my cat.png" >/dev/null
  "$inkroad" "names/logo:" >/dev/null
  "$inkroad" names/a.b.png 100 200 >/dev/null
  for pic in "names/-MY CAT.PIC" "names/sub dir/-MY CAT.PIC" "names/LOGO:.PIC" names/A.PIC; do
    [ -f "$pic" ] || fail "no $pic; there are: $(find names -name '*.PIC')"
  done
  cmp -s "names/-MY CAT.PIC" "names/sub dir/-MY CAT.PIC" || fail "the same picture, two PICs"
  [ "$(descriptor_sizes "names/LOGO:.PIC")" = "320 160 320 160" ] ||
    fail "names/logo: was not read as the file it is"
  echo "$converter: names as inkpack gives them, blanks and dashes included"
}

# Several runs at once in one folder, each on its own picture: each must
# give the PIC that a run alone gives, and leave nothing behind.
make_variants() {
  local i
  mkdir variants
  for i in 0 1 2 3 4 5 6 7; do picture_variant "$i" colour.png "variants/pic$i.png"; done
}

check_parallel() {
  local i
  rm -rf many alone && mkdir many alone
  cp variants/*.png many/
  cp variants/*.png alone/
  fresh_tmp
  for _ in 1 2; do
    (cd many && printf '%s\0' *.png |
      TMPDIR=$work/tmp xargs -0 -P 8 -n 1 "$inkroad" >/dev/null) || fail "a parallel run failed"
  done
  expect_no_temporaries "parallel runs"
  for i in 0 1 2 3 4 5 6 7; do
    "$inkroad" "alone/pic$i.png" >/dev/null
    cmp -s "many/PIC$i.PIC" "alone/PIC$i.PIC" || fail "PIC$i.PIC made in parallel differs"
  done
  [ "$(sort -u <(md5sum alone/*.PIC | cut -d' ' -f1) | wc -l)" -eq 8 ] || fail "pictures alike"
  [ "$(find many -mindepth 1 | wc -l)" -eq 16 ] || fail "left in the folder: $(ls -A many)"
  echo "$converter: 8 runs at once, each its own PIC"
}

# Copies of inkroad beside stand-ins for the tools, in $work/fakes: "stop"
# has a tonesift that ends in an error stop, "refuse" an inkpack that
# refuses with status 0 as it does for a wrong file size, "slow" a tonesift
# that takes its time, "alone" no tools at all.
make_fakes() {
  local dir
  for dir in stop refuse slow alone peek; do
    mkdir -p "$work/fakes/$dir"
    cp "$inkroad" "$work/fakes/$dir/inkroad"
  done
  ln -s "$tools/inkpack" "$work/fakes/stop/inkpack"
  printf '#!/bin/sh\necho "Runtime error 101 at 0001:0002."\nexit 101\n' >"$work/fakes/stop/tonesift"
  ln -s "$tools/tonesift" "$work/fakes/refuse/tonesift"
  printf '#!/bin/sh\n: > ROAD.PIC\necho " ### INKPACK: wrong file size: "\n' >"$work/fakes/refuse/inkpack"
  ln -s "$tools/inkpack" "$work/fakes/slow/inkpack"
  printf '#!/bin/sh\nsleep 1\nexec "%s" "$@"\n' "$tools/tonesift" >"$work/fakes/slow/tonesift"
  ln -s "$tools/tonesift" "$tools/inkpack" "$work/fakes/peek/"
  # shellcheck disable=SC2016  # expanded by the stand-in, not here
  printf '#!/bin/sh\necho "$*" >>"%s"\nexit "${PEEK_STATUS:-0}"\n' "$work/peek.log" >"$work/fakes/peek/inkpeek"
  chmod +x "$work"/fakes/*/tonesift "$work"/fakes/*/inkpack "$work/fakes/peek/inkpeek"
}

# PATH without any folder that holds tonesift or inkpack.
path_without_tools() {
  local dir out=""
  local -a dirs
  IFS=: read -ra dirs <<<"$PATH"
  for dir in "${dirs[@]}"; do
    if [ -e "$dir/tonesift" ] || [ -e "$dir/inkpack" ]; then continue; fi
    out=${out:+$out:}$dir
  done
  echo "$out"
}

snapshot() {
  (cd fails && find . -exec ls -ld --time-style=+ {} + | awk '{ $2 = ""; print }' && find . -type f -exec md5sum {} +) |
    sort
}

# Runs COMMAND...; fails unless it ends with STATUS, says TEXT in its
# "inkroad: " message, and leaves the picture folder and TMPDIR as they were.
expect_failure() {
  local status=$1 text=$2 got=0 before
  shift 2
  before=$(snapshot)
  fresh_tmp
  TMPDIR=$work/tmp "$@" >out.txt 2>err.txt </dev/null || got=$?
  [ "$got" -eq "$status" ] || fail "$*: status $got, not $status; said: $(cat err.txt)"
  grep -q "^inkroad: .*$text" err.txt || fail "$*: said '$(cat err.txt)', not '$text'"
  expect_no_temporaries "$*"
  [ "$(snapshot)" = "$before" ] || fail "$*: changed the picture folder"
}

check_failures() {
  rm -rf fails && mkdir -p fails/dir.png
  cp colour.png fails/colour.png
  cp colour.png fails/SELF.PIC
  echo "not a picture" >fails/text.png
  flat_picture 128 1024 768 fails/big.png
  echo "an older PIC" >fails/TEXT.PIC
  echo "an older PIC" >fails/COLOUR.PIC
  local ok=fails/colour.png
  expect_failure 2 "no picture given" "$inkroad"
  expect_failure 2 "unknown option --bogus" "$inkroad" --bogus "$ok"
  expect_failure 2 "either no thresholds or both" "$inkroad" "$ok" 85
  expect_failure 2 "either no thresholds or both" "$inkroad" "$ok" 85 170 200
  local bad
  for bad in "0 170" "170 85" "85 85" "85 254" "8x 170" "85 +170" "-1 170"; do
    # shellcheck disable=SC2086  # the two thresholds are two words
    expect_failure 2 "0 < LOWER < UPPER < 254" "$inkroad" -- "$ok" $bad
  done
  for bad in 480 0x160 480x0 40000x160 480x160x2 -480x160; do
    expect_failure 2 "--size wants" "$inkroad" --size "$bad" "$ok"
  done
  expect_failure 2 "--size needs WxH" "$inkroad" "$ok" --size
  expect_failure 2 "--keep goes with neither" "$inkroad" --keep --fill "$ok"
  expect_failure 2 "--keep goes with neither" "$inkroad" --size 100x100 --keep "$ok"
  expect_failure 1 "no such file" "$inkroad" fails/missing.png
  expect_failure 1 "not a file" "$inkroad" fails/dir.png
  expect_failure 1 "cannot read fails/text.png" "$inkroad" fails/text.png
  expect_failure 1 "at most 65535" "$inkroad" --keep fails/big.png
  expect_failure 1 "overwritten by its own PIC" "$inkroad" fails/SELF.PIC
  expect_failure 1 "tonesift stopped with status 101" "$work/fakes/stop/inkroad" "$ok"
  grep -q "Runtime error 101" err.txt || fail "the error stop's line is not shown"
  expect_failure 1 "inkpack did not write ROAD.PIC" "$work/fakes/refuse/inkroad" "$ok"
  grep -q "### INKPACK: wrong file size" err.txt || fail "inkpack's refusal is not shown"
  PATH=$(path_without_tools) expect_failure 1 "tonesift not found" "$work/fakes/alone/inkroad" "$ok"
  echo "$converter: every failure stops with its message and leaves nothing behind"
}

# A run ended by a signal still removes its temporary folder.
check_signal() {
  local status=0 pid
  rm -rf fails && mkdir fails && cp colour.png fails/colour.png
  fresh_tmp
  TMPDIR=$work/tmp "$work/fakes/slow/inkroad" fails/colour.png >/dev/null 2>&1 &
  pid=$!
  sleep 0.5
  [ -n "$(ls -A "$work/tmp")" ] || fail "no temporary folder while running"
  kill -TERM "$pid"
  wait "$pid" || status=$?
  [ "$status" -eq 143 ] || fail "status $status after SIGTERM"
  expect_no_temporaries "a run ended by SIGTERM"
  [ "$(ls -A fails)" = colour.png ] || fail "left in the folder: $(ls -A fails)"
  echo "$converter: SIGTERM ends a run with 143 and nothing left behind"
}

# inkpeek, when it is beside inkroad, lists the PIC and, at a terminal,
# lists and shows it in one run (-s lists too); a fault it finds, or a
# failure, fails the run, and the PIC stays.
check_peek() {
  rm -rf peek && mkdir peek && cp colour.png "peek/-dash.png"
  (cd peek && "$work/fakes/peek/inkroad" -- -dash.png >/dev/null)
  [ "$(cat "$work/peek.log")" = "./-DASH.PIC" ] || fail "inkpeek was called as: $(cat "$work/peek.log")"
  rm "$work/peek.log"
  script -qec "'$work/fakes/peek/inkroad' peek/-dash.png" /dev/null >/dev/null
  [ "$(cat "$work/peek.log")" = "-s peek/-DASH.PIC" ] ||
    fail "at a terminal inkpeek was called as: $(cat "$work/peek.log")"
  local row peek_status terminal text
  for row in "1 no found faults in" "2 no cannot list" "1 yes found faults in" "2 yes cannot show"; do
    read -r peek_status terminal text <<<"$row"
    peek_failure "$peek_status" "$terminal" "inkpeek $text peek/-DASH.PIC"
    [ -f "peek/-DASH.PIC" ] || fail "the PIC is gone after inkpeek's status $peek_status"
  done
  echo "$converter: inkpeek lists the PIC, and at a terminal lists and shows it at once"
}

# Runs inkroad with the stand-in inkpeek ending in status $1, at a terminal
# when $2 is yes; fails unless inkroad ends with 1 and says $3.
peek_failure() {
  local command="PEEK_STATUS=$1 '$work/fakes/peek/inkroad' peek/-dash.png 2>err.txt" status=0
  if [ "$2" = yes ]; then
    script -qec "$command" /dev/null >/dev/null || status=$?
  else
    sh -c "$command" >/dev/null || status=$?
  fi
  if [ "$status" -ne 1 ] || ! grep -q "^inkroad: $3" err.txt; then
    fail "inkpeek's status $1 (terminal: $2) gave status $status: $(cat err.txt)"
  fi
}

case $case_name in
  ManualRoad) for_each_converter check_manual_road ;;
  Fill) for_each_converter check_fill ;;
  Dither) for_each_converter check_dither ;;
  Names) for_each_converter check_names ;;
  Parallel) make_variants && for_each_converter check_parallel ;;
  Failures) make_fakes && for_each_converter check_failures ;;
  Signal) make_fakes && for_each_converter check_signal ;;
  Peek) make_fakes && converter=any check_peek ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac
