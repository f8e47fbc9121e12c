// The converter's help screen, shown when it is started without a file.
#pragma once

#include <array>
#include <string_view>

namespace psion {

inline constexpr std::array<std::string_view, 21> kInkpackHelp = {
    " ",
    "converts a binary valued, i. e. black-and-white only, image ",
    "in the RAW format, i. e. all bytes are image pixels, no ",
    "header, to an image in the PIC format of the PSION Series 3c.",
    "In the RAW image, 0 is assumed to be black, every byte > 0 is",
    "taken to be white. In the PIC format, a set bit is black, a ",
    "clear bit is white. The input file can contain more than one",
    "bitmap of varying size. Prior to calling Inkpack, ",
    "concatenate individual bitmaps with the DOS command:",
    " ",
    "       copy /b file_1 + file_2 + ...  file_all /v",
    " ",
    "FILE_ALL would then be the input file to Inkpack.",
    " ",
    "Syntax:      > INKPACK filename",
    "             and answer all questions which appear on the ",
    "             screen.",
    " ",
    "Calling Inkpack with no command line parameter displays ",
    "this text.",
    " ",
};

}  // namespace psion
