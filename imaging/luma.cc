#include "imaging/luma.h"

namespace psion {

void GrayFromRgba(std::span<const uint8_t> rgba, std::span<uint8_t> gray) {
  for (size_t i = 0; i < gray.size(); ++i) {
    const uint8_t* pixel = &rgba[kRgbaBytes * i];
    const uint8_t alpha = pixel[3];
    gray[i] =
        Luma(OverWhite(pixel[0], alpha), OverWhite(pixel[1], alpha), OverWhite(pixel[2], alpha));
  }
}

}  // namespace psion
