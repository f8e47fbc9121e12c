// inkroad's --help text.
#pragma once

#include <string_view>

namespace psion {

inline constexpr std::string_view kInkroadHelp =
    R"(Usage: inkroad [OPTION]... PICTURE... [LOWER UPPER]
Turns each PICTURE (PNG, JPEG, GIF, BMP, TIFF, WebP, HEIC or netpbm) into a
three-tone PIC file (black, gray and white: two bitmaps, the black and the
gray plane) for the Psion Series 3c, named after the picture and put beside
it (pics/Cat.png gives pics/CAT.PIC); with --for, into the file another
machine of the family reads: a PIC for the Series 3 family, an MBM keeping
the picture's name for the Series 5 family (photo.png gives photo.mbm).

Pixels up to LOWER go to the black plane, pixels above it and up to UPPER
to the gray plane, brighter ones stay white; 85 and 170 when not given
(0 < LOWER < UPPER < 254). These are the pairs tonesift takes: its prompts
say "< 255", as they always have, but it asks again for 254.

  --for MACHINE     the machine's screen and file: series3 (240x80, black
                    and white), series3a, series3c, series3mx (480x160,
                    three tones; the default), siena (240x160, three tones),
                    workabout (240x100, black and white), series5, series5mx
                    (640x240, 16 grays), revo (480x160, 16 grays), series7,
                    netbook (640x480, 256 colours)
  --grays 4         an MBM of 4 grays (2 bits), as most Series 5 programs
                    use, instead of 16; no thresholds for an MBM
  --fill            cover the screen and crop to it, instead of fitting inside
  --size WxH        another screen size than the machine's
  --keep            keep the picture's own size
  --dither          dither to black, gray and white (an MBM: its grays; the
                    Series 7 and netBook: their palette's colours) first
  --planes 1        one bitmap, black at LOWER: two tones, black and white,
                    for the Series 3
  -o, --output FILE the PIC's name (one PICTURE); -: standard output
  -d, --directory DIR  put the PICs in DIR
  --join FILE       one PIC (or MBM) of every picture's bitmaps, in order;
                    each fitted to the screen only where it is larger
  --tiles WxH       cut each picture, at its own size, into frames of WxH,
                    left to right, top to bottom: a bitmap (pair) a frame
  --background COLOUR  what transparent parts lie on (default white):
                    #RRGGBB, #RGB, black, white, gray, red, green, ...
  --key COLOUR      one colour taken as transparent, such as the
                    chroma-key green or magenta that art is drawn on
  --mask            an MBM's bitmaps each followed by its 1-bit mask,
                    black where the picture shows, white where it is
                    transparent or of the --key colour (Series 5 family)
  --icon            an application icon: 48 x 48, black and gray (with
                    --planes 1: 24 x 24 for the Series 3); for the Series 5
                    family an MBM of 24, 32 and 48 pixels, each with its
                    mask, for an AIF; the picture fitted into the square
                    (or --fill), on the background
  --icon-both       both Series 3 icons in one PIC, the 24 x 24 bitmap first
  -j, --jobs N      N pictures at once (default: the processors)
  --max-pixels N    refuse larger pictures (default 200000000)
  --show, --no-show draw the PICs with inkpeek, or not (default: one
                    picture, at a terminal; on Linux only)
  -q, --quiet       say nothing but warnings and errors
  -h, --help        show this text
  --version         show the version

Exit status: 0 every file made, 1 some not made, 2 a wrong command line
(an unknown MACHINE among them) or a folder of -d that cannot take them.
)";

}  // namespace psion
