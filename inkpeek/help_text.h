// inkpeek's --help text.
#pragma once

#include <string_view>

namespace psion {

inline constexpr std::string_view kInkpeekHelp =
    R"(Usage: inkpeek [OPTION]... FILE [OUTPUT]
Check and list Psion PIC files (Series 3) and MBM, AIF and Sketch files
(Series 5), or write their pictures out.

Without an OUTPUT, every FILE is checked to its last byte and listed: its
bitmaps, where their data lies, whether their CRCs match, and the pictures
they make. An OUTPUT ending in .png, .pbm, .pgm or .pnm (any case) gets the
pictures of the one FILE; several go to OUTPUT's name with -1, -2, ...
before the extension. An OUTPUT of - writes them to standard output as a
netpbm stream (P4 for two tones, P5 for three).

  -s, --show          draw each picture in the terminal (the first 100 of
                      a file), fitted to its width and height, never
                      larger than the picture; small ones side by side
  -w, --width N       at most N terminal columns for --show (default: the
                      terminal's width, 80 without a terminal); never wider
                      than the terminal
  -p, --pairs MODE    auto (default), none, all
  -h, --help          show this help and exit
  -V, --version       show the version and exit
  --                  end the options

Pairs: a pair of bitmaps of one size is a three-tone picture, the first its
black plane and the second its gray plane. auto pairs (1,2), (3,4), ... when
every pair is of one size, or, for an odd count whose bitmap 1 is 24 x 24
(an application icon), bitmap 1 alone and the rest in pairs; otherwise every
bitmap alone. none: every bitmap alone. all: pairs from bitmap 1, or refuses.

Exit status: 0 for sound files, 1 when a file has faults, 2 when the job
could not be done (no such file, not a PIC, MBM, AIF or Sketch file, an output that cannot be
written, a bad option).
)";

}  // namespace psion
