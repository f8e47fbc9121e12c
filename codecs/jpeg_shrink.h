// JPEG's shrink as it loads: libjpeg (and WIC's JPEG decoder) scale by
// eighths while decoding, which costs far less than decoding at full size
// and scaling after. Both systems' JPEG decoders take it from here.
#pragma once

#include <cstddef>

#include "imaging/orientation.h"

namespace psion {

// The shrink a JPEG decoder may do, in eighths (1 to 8): the smallest that
// still gives at least `wanted` on each side.
int ShrinkEighths(PictureShape stored, PictureShape wanted);

// The side of a picture of side `side` loaded at `eighths` / 8, as libjpeg
// rounds it (up).
constexpr size_t ShrunkSide(size_t side, int eighths) {
  return (side * static_cast<size_t>(eighths) + 7) / 8;
}

}  // namespace psion
