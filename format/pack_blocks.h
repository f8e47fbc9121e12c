// The inner loop of row packing, in its portable form and in the fastest
// form this processor runs; PackRow uses the latter. Both pack the whole
// 32-pixel blocks at the start of a row and return the pixels they packed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace psion {

size_t PackBlocksPortable(const uint8_t* pixels, size_t width, uint8_t* out);
size_t PackBlocks(const uint8_t* pixels, size_t width, uint8_t* out);

}  // namespace psion
