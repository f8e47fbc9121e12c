// What a BMP file's first bytes say, as both the reader here and the page's
// check of a BMP's structure (web/bmp_structure.cc) take them: the file
// header's size and the compression numbers of the info header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace psion {

inline constexpr size_t kBmpFileHeader = 14;

inline constexpr uint32_t kBmpRgb = 0;
inline constexpr uint32_t kBmpRle8 = 1;
inline constexpr uint32_t kBmpRle4 = 2;
inline constexpr uint32_t kBmpBitFields = 3;
inline constexpr uint32_t kBmpAlphaBitFields = 6;

}  // namespace psion
