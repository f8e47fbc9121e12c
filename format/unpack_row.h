// Row unpacking, the reverse of row packing: a packed row, a bit per pixel
// with 1 for black and the first pixel in bit 0 of the first byte, becomes
// a byte per pixel. Pad bits after the last pixel are ignored.
#pragma once

#include <cstdint>
#include <span>

namespace psion {

inline constexpr uint8_t kBlack = 0;
inline constexpr uint8_t kGray = 128;
inline constexpr uint8_t kWhite = 255;

// Fills `pixels` with kBlack where the bit is set and kWhite where it is clear.
// REQUIRES: packed.size() >= (pixels.size() + 7) / 8.
void UnpackRow(std::span<const uint8_t> packed, std::span<uint8_t> pixels);

// The three-tone rule over the same row of a black and a gray plane:
// kBlack where the black plane's bit is set (whatever the gray plane holds),
// kGray where only the gray plane's is, kWhite elsewhere.
// REQUIRES: black.size() and gray.size() >= (pixels.size() + 7) / 8.
void MergePlanes(std::span<const uint8_t> black, std::span<const uint8_t> gray,
                 std::span<uint8_t> pixels);

}  // namespace psion
