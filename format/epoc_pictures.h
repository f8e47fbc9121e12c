// The pictures of an MBM, AIF or Sketch file: each bitmap of an MBM file is
// a picture; an AIF file's bitmaps come in pairs, an icon and its mask; a
// Sketch file's one bitmap lies on its page.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "format/mbm_reader.h"

namespace psion {

struct EpocPicture {
  size_t bitmap = 0;  // from 0
  // The icon's mask, black where the icon is seen: a bitmap of the same size.
  std::optional<size_t> mask;
  // A Sketch file's picture is its page, the bitmap at its place on it, the
  // rest white; where the page does not hold the bitmap, the bitmap alone.
  std::optional<SketchPage> page;
};

// The file's pictures in order. `apart` takes every bitmap alone, masks too.
// An AIF bitmap is paired with the next when that one is of its size.
// REQUIRES: file.Readable().
std::vector<EpocPicture> EpocPictures(const MbmFile& file, bool apart);

// The picture's bitmaps can be drawn: their headers are sound and their data
// makes every row.
bool Drawable(const MbmFile& file, const EpocPicture& picture);

}  // namespace psion
