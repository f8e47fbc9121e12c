#include "tests/support/mbm_read_back.h"

#include "format/mbm_pixels.h"
#include "format/mbm_rows.h"

namespace psion {
namespace {

std::vector<uint8_t> Unpacked(ByteSource& source, const MbmBitmap& bitmap) {
  if (!bitmap.Readable()) return {};
  const PixelFormat format = *FormatOf(bitmap.header);
  const size_t stride = bitmap.header.width * UnpackedPixelBytes(format);
  std::vector<uint8_t> pixels(stride * bitmap.header.height);
  MbmRows rows(source, bitmap);
  std::vector<uint8_t> row(rows.row_bytes());
  for (size_t y = 0; y < bitmap.header.height; ++y) {
    if (rows.Next(row) != MbmRows::Result::kRow) return {};
    UnpackPixels(row, format, std::span(pixels).subspan(y * stride, stride));
  }
  return pixels;
}

}  // namespace

ReadBack ReadBackMbm(std::span<const uint8_t> bytes) {
  MemorySource source(bytes);
  ReadBack back;
  back.file = ReadMbmLayout(source);
  if (!back.file.Readable()) return back;
  CheckMbmData(source, back.file);
  for (const MbmBitmap& bitmap : back.file.bitmaps) back.pixels.push_back(Unpacked(source, bitmap));
  return back;
}

}  // namespace psion
