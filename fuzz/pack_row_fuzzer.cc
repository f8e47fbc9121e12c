// Row packing against the rule pixel by pixel: bit k of the packed row is
// set exactly when pixel k is 0, and every pad bit is clear.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "format/pack_blocks.h"
#include "format/pack_row.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > psion::kMaxRowPixels) size = psion::kMaxRowPixels;
  const std::vector<uint8_t> pixels(data, data + size);  // exact size, so reads past it are caught
  std::vector<uint8_t> packed(psion::PackedRowBytes(size));
  if (psion::PackRow(pixels, packed) != packed.size()) std::abort();
  std::vector<uint8_t> expected(packed.size(), 0);
  for (size_t k = 0; k < size; ++k) {
    if (pixels[k] == 0) expected[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
  }
  if (packed != expected) std::abort();

  std::vector<uint8_t> fast(size / 8 + 4);
  std::vector<uint8_t> portable(size / 8 + 4);
  const size_t done = psion::PackBlocks(pixels.data(), size, fast.data());
  if (done != psion::PackBlocksPortable(pixels.data(), size, portable.data())) std::abort();
  if (fast != portable) std::abort();
  return 0;
}
