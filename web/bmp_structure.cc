// A BMP's rows, bottom up or top down, each padded to four bytes, from the
// offset that the file header gives; or, compressed by runs (RLE8, RLE4),
// pairs of bytes up to the escape 0, 1 that ends the picture. The headers
// are the OS/2 one of 12 bytes and the Windows ones of 40 bytes or more.
#include <cstdlib>

#include "codecs/bmp_layout.h"
#include "web/picture_structure.h"
#include "web/structure_bytes.h"

namespace psion {
namespace {

struct Layout {
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t bits = 0;
  uint32_t compression = kBmpRgb;
  uint64_t data = 0;  // where the rows start
};

bool ReadLayout(std::span<const uint8_t> b, Layout& layout, std::string* why) {
  const char* cut = "the BMP is cut short in its header";
  if (b.size() < kBmpFileHeader + 12) return Refuse(why, cut);
  layout.data = Little32(b, 10);
  const uint32_t size = Little32(b, 14);
  if (size == 12) {
    layout = {Little16(b, 18), Little16(b, 20), Little16(b, 24), kBmpRgb, layout.data};
  } else if (size >= 40) {
    if (b.size() < kBmpFileHeader + 40) return Refuse(why, cut);
    layout.width = static_cast<uint64_t>(
        std::abs(static_cast<int64_t>(static_cast<int32_t>(Little32(b, 18)))));
    layout.height = static_cast<uint64_t>(
        std::abs(static_cast<int64_t>(static_cast<int32_t>(Little32(b, 22)))));
    layout.bits = Little16(b, 28);
    layout.compression = Little32(b, 30);
  } else {
    return Refuse(why, "the BMP is broken: its header is of no known size");
  }
  if (layout.width == 0 || layout.height == 0) {
    return Refuse(why, "the BMP is broken: its header gives no size");
  }
  return true;
}

// Steps over the run-length code from `at`; true when it reaches its end escape.
bool RunsEnd(std::span<const uint8_t> b, size_t at, bool four_bits) {
  while (b.size() - at >= 2) {
    const uint8_t count = b[at];
    const uint8_t value = b[at + 1];
    at += 2;
    if (count != 0 || value == 0) continue;  // a run, or the end of a row
    if (value == 1) return true;
    size_t skip = 2;  // a move by the next two bytes
    if (value > 2) {  // indexes as they are, padded to a 16-bit word
      skip = four_bits ? (value + 1) / 2 : value;
      skip += skip % 2;
    }
    if (b.size() - at < skip) return false;
    at += skip;
  }
  return false;
}

}  // namespace

bool BmpLooksWhole(std::span<const uint8_t> bytes, std::string* why) {
  Layout layout;
  if (!ReadLayout(bytes, layout, why)) return false;
  if (layout.data > bytes.size()) {
    return Refuse(why, "the BMP is cut short: it ends before its rows begin");
  }
  const uint32_t c = layout.compression;
  if (c == kBmpRle8 || c == kBmpRle4) {
    if (RunsEnd(bytes, layout.data, c == kBmpRle4)) return true;
    return Refuse(why, "the BMP is cut short: its run-length code ends before its end mark");
  }
  if (c != kBmpRgb && c != kBmpBitFields && c != kBmpAlphaBitFields)
    return true;  // the browser's to tell
  const uint64_t row_bytes = (layout.width * layout.bits + 31) / 32 * 4;
  const uint64_t rows = row_bytes == 0 ? layout.height : (bytes.size() - layout.data) / row_bytes;
  if (rows >= layout.height) return true;
  return Refuse(why, "the BMP is cut short: it holds " + std::to_string(rows) + " of its " +
                         std::to_string(layout.height) + " rows");
}

}  // namespace psion
