// The slicer's help screen, shown when it is started without a file.
#pragma once

#include <array>
#include <string_view>

namespace psion {

// The text tells the user what the slicer takes and what it makes, and RunSlicer hands the whole
// array to ShowHelp when no input was named. Elements of a single space part its paragraphs. The
// element count is written out, so an eighteenth line does not compile until 17 is raised too.
inline constexpr std::array<std::string_view, 17> kTonesiftHelp = {
    " ",
    "Tonesift converts an image in the RAW format, i.e. one of ",
    "which each byte represents one gray-scale pixel, no header,",
    "into two files, one for the black-and-white image plane, ",
    "the other for the gray-and-white image  plane. These files",
    "may eg serve as inputs for INKPACK.EXE which produces an",
    "image in the .PIC format readable by the software of the",
    "palmtop computer PSION 3C.",
    " ",
    "Format:        > Tonesift input_file",
    " ",
    "The two output files will have the same file name as the",
    "input file but the extensions .BLK and .GRY.  Note that",
    "pixel values above the upper threshold are mapped into 1 ",
    "in the black file, values between lower threshold and upper",
    "threshold are mapped into 1 of the gray file and pixels",
    "below the lower level are set to zero in both output files.",
};

}  // namespace psion
