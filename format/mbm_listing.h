// The texts of a checked MBM, AIF or Sketch file: its listing for standard output,
// and its faults for the messages on standard error.
#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "format/epoc_pictures.h"
#include "format/listing.h"
#include "format/mbm_reader.h"

namespace psion {

// Writes "FILE: KIND, N bitmaps, SIZE bytes", a line per bitmap (its
// number from 1, size, depth, gray or colour, compression, where its header
// and data lie), for an AIF file a line per icon, for a Sketch file that
// gives its page "page: 640 x 240, the bitmap at 12, 30" (", which does
// not hold it: the bitmap alone" where it does not). The bitmaps' lines
// are made here, or given made in `lines` (by BitmapLines, together those
// of every bitmap, in order).
// REQUIRES: file.Readable().
void WriteMbmListing(std::ostream& out, std::string_view name, const MbmFile& file,
                     const std::vector<EpocPicture>& pictures,
                     std::span<const std::string> lines = {});

// The listing's lines of `bitmaps`, numbered from `first` + 1, so that
// those of a file of many bitmaps can be made on threads apart.
std::string BitmapLines(std::span<const MbmBitmap> bitmaps, size_t first);

// Gives `found` what is wrong with the file, the file's own faults first,
// then each bitmap's in order.
// REQUIRES: file.epoc.
void ForEachMbmFinding(const MbmFile& file, const std::function<void(const Finding&)>& found);

// "an MBM file", "an exported MBM file", "an AIF file".
std::string KindText(EpocKind kind);

// "bitmap 3" or "bitmaps 1 and 2".
std::string PictureBitmaps(const EpocPicture& picture);

}  // namespace psion
