#include "road/palette_256.h"

#include <vector>

#include "format/epoc_palettes.h"

namespace psion {
namespace {

PaletteQuantiser MakePalette() {
  std::vector<PaletteQuantiser::Colour> colours;
  for (unsigned index = 0; index < 256; ++index) colours.push_back(Color256(index));
  return PaletteQuantiser(colours);
}

}  // namespace

const PaletteQuantiser& Palette256() {
  static const PaletteQuantiser kPalette = MakePalette();
  return kPalette;
}

}  // namespace psion
