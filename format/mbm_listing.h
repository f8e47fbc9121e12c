// The texts of a checked MBM, AIF or Sketch file: its listing for standard output,
// and its faults for the messages on standard error.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "format/epoc_pictures.h"
#include "format/listing.h"
#include "format/mbm_reader.h"

namespace psion {

// Writes "FILE: KIND, N bitmaps, SIZE bytes", a line per bitmap (its
// number from 1, size, depth, gray or colour, compression, where its header
// and data lie) and, for an AIF file, a line per icon.
// REQUIRES: file.Readable().
void WriteMbmListing(std::ostream& out, std::string_view name, const MbmFile& file,
                     const std::vector<EpocPicture>& pictures);

// Gives `found` what is wrong with the file, the file's own faults first,
// then each bitmap's in order.
// REQUIRES: file.epoc.
void ForEachMbmFinding(const MbmFile& file, const std::function<void(const Finding&)>& found);

// "an MBM file", "an exported MBM file", "an AIF file".
std::string KindText(EpocKind kind);

// "bitmap 3" or "bitmaps 1 and 2".
std::string PictureBitmaps(const EpocPicture& picture);

}  // namespace psion
