// Row packing: one RAW row, a byte per pixel with 0 for black, becomes the
// PIC file's row, a bit per pixel with 1 for black, padded to whole 16-bit
// words. The first pixel is bit 0 of the first byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace psion {

// The widest row the converter takes, in pixels.
inline constexpr size_t kMaxRowPixels = 32767;

// Bytes of a packed row of `width` pixels: ceil(width / 8) rounded up to an
// even number, and 2 for a width of 0.
constexpr size_t PackedRowBytes(size_t width) {
  return width == 0 ? 2 : ((width + 7) / 8 + 1) & ~size_t{1};
}

// Packs `pixels` into `packed` and returns PackedRowBytes(pixels.size()).
// Pad bits and bytes are 0.
// REQUIRES: packed.size() >= PackedRowBytes(pixels.size()).
size_t PackRow(std::span<const uint8_t> pixels, std::span<uint8_t> packed);

}  // namespace psion
