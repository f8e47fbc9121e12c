// The MBM writer against our own reader: any pixels, of any shape and
// depth the writer takes, read back whole and sound, pixel for pixel, and
// kept no larger than plain. The input's first byte picks the depth, the
// next two the width (1 to 512); the rest are the pixels, as many whole
// rows as there are (at least one, padded with 0), each cut to the depth.
// The seeds: a flat and a noisy bitmap, made here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "format/mbm_pixels.h"
#include "format/mbm_reader.h"
#include "format/mbm_rows.h"
#include "format/mbm_writer.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

struct Depth {
  uint32_t bits;
  bool color;
};
constexpr Depth kDepths[] = {{1, false}, {2, false}, {4, false}, {8, false}, {8, true}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const Depth depth = kDepths[data[0] % 5];
  const uint32_t width = 1 + (data[1] | uint32_t{data[2]} << 8) % 512;
  std::vector<uint8_t> pixels(data + 3, data + size);
  const uint32_t height = static_cast<uint32_t>(pixels.size() / width) + 1;
  pixels.resize(size_t{width} * height, 0);
  const uint8_t mask = static_cast<uint8_t>((1u << depth.bits) - 1);
  for (uint8_t& pixel : pixels) pixel &= mask;
  const psion::MbmImage image{width, height, depth.bits, depth.color, pixels};
  Require(psion::CheckMbmImages({&image, 1}) == psion::MbmRefusal::kNone);
  const std::vector<uint8_t> file = psion::WriteMbmFile({&image, 1});

  psion::MemorySource source(file);
  psion::MbmFile read = psion::ReadMbmLayout(source);
  Require(read.Readable() && read.kind == psion::EpocKind::kMbm);
  psion::CheckMbmData(source, read);
  Require(read.Sound() && read.bitmaps.size() == 1);
  const psion::MbmBitmap& b = read.bitmaps[0];
  Require(b.header.width == width && b.header.height == height);
  Require(b.data_bytes <= b.row_bytes() * height);
  const psion::PixelFormat format = *psion::FormatOf(b.header);
  psion::MbmRows rows(source, b);
  std::vector<uint8_t> row(rows.row_bytes());
  std::vector<uint8_t> unpacked(width);
  for (size_t y = 0; y < height; ++y) {
    Require(rows.Next(row) == psion::MbmRows::Result::kRow);
    psion::UnpackPixels(row, format, unpacked);
    for (size_t x = 0; x < width; ++x) Require(unpacked[x] == pixels[y * width + x]);
  }
  Require(!rows.RunsPastRows());
  return 0;
}
