// How much of each pixel of a picture shows, 0 nothing to 255 all, from
// its gray laid over black and over white (the key colour clear in both):
// a pixel shows as much as the backdrop's change leaves it alone. The
// masks of --mask are cut from it; inkroad has the two grays from its
// decoder, the page from the browser's RGBA.
#pragma once

#include <cstdint>
#include <span>

namespace psion {

// Turns `over_black`, the picture's gray over black, into its coverage,
// given `over_white`, the same pixels' gray over white.
// REQUIRES: over_white.size() == over_black.size().
void CoverageFromBackdrops(std::span<const uint8_t> over_white, std::span<uint8_t> over_black);

}  // namespace psion
