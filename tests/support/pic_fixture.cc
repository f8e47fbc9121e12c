#include "tests/support/pic_fixture.h"

#include "format/pic_writer.h"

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
  std::vector<RawBitmap> raw;
  std::vector<BitmapShape> shapes;
  for (const FixtureBitmap& bitmap : bitmaps) {
    shapes.push_back({bitmap.width, bitmap.height});
    raw.push_back({shapes.back(), bitmap.pixels});
  }
  std::vector<uint8_t> file(PicFileBytes(shapes));
  WritePicFile(raw, file);
  return file;
}

void Put16(std::vector<uint8_t>& file, size_t at, uint16_t value) {
  file[at] = static_cast<uint8_t>(value);
  file[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
  Put16(file, at, static_cast<uint16_t>(value));
  Put16(file, at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace psion::testing
