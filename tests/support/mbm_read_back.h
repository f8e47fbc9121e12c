// An MBM file read back through our own reader: its layout checked, its
// data checked, and each bitmap's pixels unpacked, so that a test compares
// what a writer meant with what the machine's file holds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "format/mbm_reader.h"

namespace psion {

struct ReadBack {
  MbmFile file;
  // Each bitmap's unpacked pixels (UnpackPixels), rows one after another;
  // empty for one that cannot be read whole.
  std::vector<std::vector<uint8_t>> pixels;
};

ReadBack ReadBackMbm(std::span<const uint8_t> bytes);

}  // namespace psion
