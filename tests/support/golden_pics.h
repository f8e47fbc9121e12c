// A PIC file worked out by hand, for the tests that write or read one: one
// bitmap of 2 rows x 10 columns. Its rows pack to 55 03 and E0 03, their
// CRC-16 is 0xB0FF, and its one descriptor's offset is 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace psion::testing {

// The RAW input: a byte per pixel, 0 black.
inline constexpr std::array<uint8_t, 20> kOneBitmapRaw = {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00,
                                                          0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0x00, 0x00, 0x00, 0x00, 0x00};

// The PIC file: header, descriptor (CRC, width, height, size, offset), data.
inline constexpr std::array<uint8_t, 24> kOneBitmapPic = {
    0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 0x01, 0x00,  //
    0xFF, 0xB0, 0x0A, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55, 0x03, 0xE0, 0x03};

// The same bytes as a string or a vector, as the fixtures take them.
template <size_t N>
std::string AsString(const std::array<uint8_t, N>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}
template <size_t N>
std::vector<uint8_t> AsVector(const std::array<uint8_t, N>& bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace psion::testing
