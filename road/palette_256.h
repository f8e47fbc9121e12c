// The Series 7 and netBook's 256-colour palette (format/epoc_palettes.h)
// as the colour road quantises to it.
#pragma once

#include "imaging/palette_quantiser.h"

namespace psion {

// Made once, on the first call, and shared by every thread after it.
const PaletteQuantiser& Palette256();

}  // namespace psion
