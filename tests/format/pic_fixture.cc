/*
 * Builds PIC files in memory for the tests and changes fields in them. MakeBitmap draws pixels
 * from a function, and BuildPic packs them into header, descriptors and data with matching CRCs
 * and offsets. Put16 and Put32 then overwrite single fields, so that a test can spoil a file that
 * was sound.
 */
#include "tests/format/pic_fixture.h"

#include <span>

#include "format/crc16.h"
#include "format/pack_row.h"
#include "format/pic_layout.h"

namespace psion::testing {

FixtureBitmap MakeBitmap(uint16_t width, uint16_t height,
                         const std::function<bool(int x, int y)>& black) {
  FixtureBitmap bitmap{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.pixels.push_back(black(x, y) ? 0 : 0xFF);
  }
  return bitmap;
}

std::vector<uint8_t> BuildPic(const std::vector<FixtureBitmap>& bitmaps) {
  const auto count = static_cast<uint16_t>(bitmaps.size());
  const auto header = EncodeHeader({count});
  std::vector<uint8_t> file(header.begin(), header.end());
  // Kept apart until the end, since all descriptors come before the data. For two bitmaps of 6
  // bytes, data_before is 0 and then 6, and the offsets become 12 and 6.
  std::vector<uint8_t> data;
  for (size_t k = 0; k < bitmaps.size(); ++k) {
    const FixtureBitmap& bitmap = bitmaps[k];
    const size_t data_before = data.size();
    std::vector<uint8_t> row(PackedRowBytes(bitmap.width));
    for (size_t y = 0; y < bitmap.height; ++y) {
      PackRow(std::span(bitmap.pixels).subspan(y * bitmap.width, bitmap.width), row);
      data.insert(data.end(), row.begin(), row.end());
    }
    const std::span<const uint8_t> packed = std::span(data).subspan(data_before);
    // The size field keeps only the low 16 bits of the packed size.
    const BitmapDescriptor descriptor = {
        Crc16Update(packed, 0), bitmap.width, bitmap.height, static_cast<uint16_t>(packed.size()),
        static_cast<int32_t>(DescriptorOffset(count, static_cast<int64_t>(k) + 1,
                                              static_cast<int64_t>(data_before)))};
    const auto bytes = EncodeDescriptor(descriptor);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// Writes the low byte first and checks no bounds: both `at` and `at` + 1 must lie in the file.
void Put16(std::vector<uint8_t>& file, size_t at, uint16_t value) {
  file[at] = static_cast<uint8_t>(value);
  file[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
  Put16(file, at, static_cast<uint16_t>(value));
  Put16(file, at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace psion::testing
