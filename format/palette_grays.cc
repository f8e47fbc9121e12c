#include "format/palette_grays.h"

#include <array>

#include "format/epoc_palettes.h"

namespace psion {
namespace {

// Found in the palette itself, so that the two can never disagree.
std::array<uint8_t, kPaletteGrays> FindGrays() {
  std::array<uint8_t, kPaletteGrays> indices = {};
  for (unsigned index = 0; index < 256; ++index) {
    const Rgb color = Color256(index);
    if (color[0] == color[1] && color[1] == color[2] && color[0] % 0x11 == 0) {
      indices[color[0] / 0x11] = static_cast<uint8_t>(index);
    }
  }
  return indices;
}

}  // namespace

uint8_t PaletteGrayIndex(unsigned level) {
  static const std::array<uint8_t, kPaletteGrays> kIndices = FindGrays();
  return kIndices[level];
}

}  // namespace psion
