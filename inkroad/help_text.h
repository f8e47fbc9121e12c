// inkroad's --help text.
#pragma once

#include <string_view>

namespace psion {

inline constexpr std::string_view kInkroadHelp =
    R"(Usage: inkroad [OPTION]... PICTURE... [LOWER UPPER]
Turns each PICTURE (PNG, JPEG, GIF, BMP, TIFF, WebP, HEIC or netpbm) into a
three-tone PIC file (black, gray and white: two bitmaps, the black and the
gray plane) for the Psion Series 3c, named after the picture and put beside
it (pics/Cat.png gives pics/CAT.PIC).

Pixels up to LOWER go to the black plane, pixels above it and up to UPPER
to the gray plane, brighter ones stay white; 85 and 170 when not given
(0 < LOWER < UPPER < 254). These are the pairs tonesift takes: its prompts
say "< 255", as they always have, but it asks again for 254.

  --fill            cover the screen and crop to it, instead of fitting inside
  --size WxH        another screen size than 480x160
  --keep            keep the picture's own size
  --dither          dither to black, gray and white first
  --planes 1        one bitmap, black at LOWER: two tones, black and white,
                    for the Series 3
  -o, --output FILE the PIC's name (one PICTURE); -: standard output
  -d, --directory DIR  put the PICs in DIR
  --join FILE.PIC   one PIC of every picture's bitmaps, in order; each fitted
                    to the screen only where it is larger
  --tiles WxH       cut each picture, at its own size, into frames of WxH,
                    left to right, top to bottom: a bitmap (pair) a frame
  --background COLOUR  what transparent parts lie on (default white):
                    #RRGGBB, #RGB, black, white, gray, red, green, ...
  --key COLOUR      one colour taken as transparent, such as the
                    chroma-key green or magenta that art is drawn on
  --icon            an application icon: 48 x 48, black and gray (with
                    --planes 1: 24 x 24 for the Series 3), the picture
                    fitted into the square (or --fill), on the background
  --icon-both       both icons in one PIC, the 24 x 24 bitmap first
  -j, --jobs N      N pictures at once (default: the processors)
  --max-pixels N    refuse larger pictures (default 200000000)
  --show, --no-show draw the PICs with inkpeek, or not (default: one
                    picture, at a terminal; on Linux only)
  -q, --quiet       say nothing but warnings and errors
  -h, --help        show this text
  --version         show the version

Exit status: 0 every PIC made, 1 some not made, 2 a wrong command line
or a folder of -d that cannot take the PICs.
)";

}  // namespace psion
