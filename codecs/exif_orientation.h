// The orientation tag of a picture's EXIF data (tag 0x0112 of its first
// image directory): how the stored pixels must be turned to stand upright.
//   1 as stored          2 mirrored left-right   3 turned 180
//   4 mirrored top-down  5 transposed            6 turned 90 clockwise
//   7 transversed        8 turned 90 anticlockwise
#pragma once

#include <cstdint>
#include <span>

namespace psion {

inline constexpr int kUpright = 1;

// The orientation in `exif`, a JPEG's APP1 payload ("Exif\0\0" and a TIFF
// structure) or a PNG's eXIf chunk (the TIFF structure alone). Anything
// missing, cut or out of 1..8 is kUpright: a damaged tag never stops a picture.
int ExifOrientation(std::span<const uint8_t> exif);

}  // namespace psion
