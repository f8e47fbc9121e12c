// BMP pictures (Windows and OS/2 headers; 1, 4, 8 bits with a palette, 16,
// 24 and 32 bits, with bit fields and alpha), read from memory. Run-length
// compressed ones are not read.
#pragma once

#include <cstdint>
#include <span>

#include "codecs/picture_info.h"
#include "imaging/backdrop.h"

namespace psion {

bool LooksLikeBmp(std::span<const uint8_t> bytes);

ProbeResult ProbeBmp(std::span<const uint8_t> bytes);
DecodeResult DecodeBmp(std::span<const uint8_t> bytes, const Backdrop& backdrop = {});

}  // namespace psion
