#include "codecs/bmp_reader.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>

#include "codecs/bmp_layout.h"
#include "imaging/gray_rows.h"

namespace psion {
namespace {

uint32_t U16(std::span<const uint8_t> b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t U32(std::span<const uint8_t> b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

struct Header {
  size_t width = 0;
  size_t height = 0;
  bool top_down = false;
  unsigned bits = 0;
  uint32_t compression = kBmpRgb;
  size_t data = 0;
  std::array<uint32_t, 4> masks = {};  // red, green, blue, alpha
  size_t palette = 0;                  // where it starts
  size_t palette_entry = 4;            // bytes an entry
  size_t colours = 0;
};

void DefaultMasks(Header& h) {
  if (h.bits == 16) h.masks = {0x7C00, 0x03E0, 0x001F, 0};
  if (h.bits == 24 || h.bits == 32) h.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
}

// The Windows header (40 bytes or more) and its bit fields.
bool ReadInfoHeader(std::span<const uint8_t> b, size_t size, Header& h) {
  if (b.size() < kBmpFileHeader + 40) return false;
  const int32_t width = static_cast<int32_t>(U32(b, 18));
  const int32_t height = static_cast<int32_t>(U32(b, 22));
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;
  h.width = static_cast<size_t>(width);
  h.top_down = height < 0;
  h.height = static_cast<size_t>(std::abs(height));
  h.bits = U16(b, 28);
  h.compression = U32(b, 30);
  h.colours = U32(b, 46);
  DefaultMasks(h);
  const bool fields = h.compression == kBmpBitFields || h.compression == kBmpAlphaBitFields;
  const size_t masks_at = kBmpFileHeader + 40;
  if (fields && b.size() >= masks_at + 16) {
    for (size_t i = 0; i < 4; ++i) h.masks[i] = U32(b, masks_at + 4 * i);
    if (size < 56 && h.compression != kBmpAlphaBitFields) h.masks[3] = 0;
  }
  h.palette = kBmpFileHeader + size +
              (fields && size == 40 ? (h.compression == kBmpBitFields ? 12 : 16) : 0);
  return true;
}

bool ReadHeader(std::span<const uint8_t> b, Header& h) {
  if (b.size() < kBmpFileHeader + 12) return false;
  h.data = U32(b, 10);
  const size_t size = U32(b, 14);
  if (size == 12) {  // OS/2: 16-bit sides, 3-byte palette entries
    h.width = U16(b, 18);
    h.height = U16(b, 20);
    h.bits = U16(b, 24);
    h.palette = kBmpFileHeader + 12;
    h.palette_entry = 3;
    DefaultMasks(h);
    return h.width > 0 && h.height > 0;
  }
  return size >= 40 && ReadInfoHeader(b, size, h);
}

// A masked channel scaled to 0..255.
uint8_t Channel(uint32_t value, uint32_t mask) {
  if (mask == 0) return 255;
  const int shift = std::countr_zero(mask);
  const uint32_t top = mask >> shift;
  // In 64 bits: a mask may be wider than 24 bits, and value * 255 with it.
  return static_cast<uint8_t>(uint64_t{(value & mask) >> shift} * 255 / top);
}

class Rows {
 public:
  Rows(std::span<const uint8_t> b, const Header& h, const Backdrop& backdrop)
      : b_(b), h_(h), backdrop_(backdrop) {}
  size_t RowBytes() const { return (h_.width * h_.bits + 31) / 32 * 4; }
  uint8_t PaletteGray(size_t index) const {
    const size_t at = h_.palette + index * h_.palette_entry;
    if (at + 3 > b_.size() || at + 3 > h_.data) return 0;  // an index past the palette: black
    return GrayOver({b_[at + 2], b_[at + 1], b_[at]}, 255, backdrop_);
  }
  uint8_t Pixel(const uint8_t* row, size_t x) const {
    if (h_.bits <= 8) return PaletteGray(IndexAt(row, x));
    const size_t bytes = h_.bits / 8;
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
      value |= static_cast<uint32_t>(row[x * bytes + i]) << (8 * i);
    const uint8_t alpha = h_.masks[3] != 0 ? Channel(value, h_.masks[3]) : 255;
    return GrayOver(
        {Channel(value, h_.masks[0]), Channel(value, h_.masks[1]), Channel(value, h_.masks[2])},
        alpha, backdrop_);
  }

 private:
  size_t IndexAt(const uint8_t* row, size_t x) const {
    const size_t bit = x * h_.bits;
    return (row[bit / 8] >> (8 - h_.bits - bit % 8)) & ((1u << h_.bits) - 1);
  }
  std::span<const uint8_t> b_;
  const Header& h_;
  const Backdrop& backdrop_;
};

bool Supported(const Header& h) {
  const bool fields = h.compression == kBmpBitFields || h.compression == kBmpAlphaBitFields;
  switch (h.bits) {
    case 1:
    case 24:
      return h.compression == kBmpRgb;
    case 4:
      return h.compression == kBmpRgb || h.compression == kBmpRle4;
    case 8:
      return h.compression == kBmpRgb || h.compression == kBmpRle8;
    case 16:
    case 32:
      return h.compression == kBmpRgb || fields;
    default:
      return false;
  }
}

// Run-length coded rows (RLE8, RLE4), bottom row first: a count and an
// index (RLE4: two alternating), or 0 and an escape: 0 ends a row, 1 the
// picture, 2 moves by the next two bytes, more gives that many indexes
// stored as they are, padded to a 16-bit word. Pixels never set stay white.
bool DecodeRle(std::span<const uint8_t> b, const Header& h, const Rows& rows,
               GrayPicture& picture) {
  const bool four = h.compression == kBmpRle4;
  size_t at = h.data;
  size_t x = 0;
  size_t y = 0;  // from the bottom
  auto put = [&](size_t index) {
    if (x < h.width && y < h.height)
      picture.pixels[(h.height - 1 - y) * h.width + x] = rows.PaletteGray(index);
    ++x;
  };
  while (at + 2 <= b.size()) {
    const uint8_t count = b[at];
    const uint8_t value = b[at + 1];
    at += 2;
    if (count > 0) {
      for (size_t i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (at + 2 > b.size()) return false;
      x += b[at];
      y += b[at + 1];
      at += 2;
    } else {
      const size_t bytes = four ? (value + 1) / 2 : value;
      if (at + bytes > b.size()) return false;
      for (size_t i = 0; i < value; ++i)
        put(four ? (i % 2 == 0 ? b[at + i / 2] >> 4 : b[at + i / 2] & 15) : b[at + i]);
      at += bytes + bytes % 2;
    }
    if (y >= h.height) return true;
  }
  return false;
}

}  // namespace

bool LooksLikeBmp(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

ProbeResult ProbeBmp(std::span<const uint8_t> bytes) {
  ProbeResult result;
  Header h;
  if (!ReadHeader(bytes, h)) return {DecodeFault::kDamaged, "the BMP header is cut or broken", {}};
  if (!Supported(h)) {
    return {DecodeFault::kUnsupported,
            "a BMP of " + std::to_string(h.bits) + " bits a pixel and compression " +
                std::to_string(h.compression) + " is not read",
            {}};
  }
  result.info = {PictureKind::kBmp, {h.width, h.height}, kUpright};
  return result;
}

DecodeResult DecodeBmp(std::span<const uint8_t> bytes, const Backdrop& backdrop) {
  const ProbeResult probe = ProbeBmp(bytes);
  if (probe.fault != DecodeFault::kNone) return DecodeFailure(probe.fault, probe.detail);
  Header h;
  ReadHeader(bytes, h);
  const Rows rows(bytes, h, backdrop);
  const bool run_length = h.compression == kBmpRle8 || h.compression == kBmpRle4;
  const size_t row_bytes = rows.RowBytes();
  // Checked before the picture is made: a short file claiming a large one
  // costs nothing. Run-length code may be shorter than its picture.
  if (h.data > bytes.size() || (!run_length && (bytes.size() - h.data) / row_bytes < h.height)) {
    return DecodeFailure(DecodeFault::kDamaged, "the BMP is cut short");
  }
  DecodeResult result;
  // What run-length code skips shows the backdrop.
  result.picture = PlainPicture(h.width, h.height, backdrop.Gray());
  if (run_length) {
    if (h.top_down || !DecodeRle(bytes, h, rows, result.picture)) {
      return DecodeFailure(DecodeFault::kDamaged, "the BMP's run-length code is cut or broken");
    }
    return result;
  }
  for (size_t y = 0; y < h.height; ++y) {
    const size_t stored = h.top_down ? y : h.height - 1 - y;
    const uint8_t* row = &bytes[h.data + stored * row_bytes];
    for (size_t x = 0; x < h.width; ++x)
      result.picture.pixels[y * h.width + x] = rows.Pixel(row, x);
  }
  return result;
}

}  // namespace psion
