#include "codecs/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "codecs/bmp_layout.h"
#include "codecs/source_reader.h"
#include "imaging/gray_row_sink.h"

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

// Enough for every header the reader knows, its bit fields and all.
constexpr size_t kHeadBytes = 256;

// The palette, each entry as RGB; an index past it is black.
std::vector<uint8_t> ReadPalette(ByteSource& source, const Header& h) {
  std::vector<uint8_t> rgb(size_t{3} << std::min(h.bits, 8u), 0);
  if (h.bits > 8) return rgb;
  // An entry counts where its three colours lie before the pixels.
  const uint64_t end = std::min<uint64_t>(source.Size(), h.data);
  const uint64_t room = end >= h.palette + 3 ? (end - h.palette - 3) / h.palette_entry + 1 : 0;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(rgb.size() / 3, room));
  std::vector<uint8_t> stored(count > 0 ? (count - 1) * h.palette_entry + 3 : 0);
  if (!source.ReadAt(h.palette, stored)) return rgb;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = &stored[i * h.palette_entry];
    rgb[3 * i] = entry[2];
    rgb[3 * i + 1] = entry[1];
    rgb[3 * i + 2] = entry[0];
  }
  return rgb;
}

// A stored row's pixels as RGB (a palette's) or RGBA (bit fields).
class Rows {
 public:
  Rows(const Header& h, std::vector<uint8_t> palette) : h_(h), palette_(std::move(palette)) {}
  size_t RowBytes() const { return (h_.width * h_.bits + 31) / 32 * 4; }
  PixelLayout Layout() const { return h_.bits <= 8 ? PixelLayout::kRgb : PixelLayout::kRgba; }
  std::span<const uint8_t> PaletteRgb(size_t index) const { return {&palette_[3 * index], 3}; }
  void Unpack(const uint8_t* row, std::span<uint8_t> pixels) const {
    for (size_t x = 0; x < h_.width; ++x) {
      if (h_.bits <= 8) {
        const auto rgb = PaletteRgb(IndexAt(row, x));
        std::copy(rgb.begin(), rgb.end(), &pixels[3 * x]);
      } else {
        Bits(row, x, &pixels[4 * x]);
      }
    }
  }

 private:
  size_t IndexAt(const uint8_t* row, size_t x) const {
    const size_t bit = x * h_.bits;
    return (row[bit / 8] >> (8 - h_.bits - bit % 8)) & ((1u << h_.bits) - 1);
  }
  void Bits(const uint8_t* row, size_t x, uint8_t* rgba) const {
    const size_t bytes = h_.bits / 8;
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
      value |= static_cast<uint32_t>(row[x * bytes + i]) << (8 * i);
    for (size_t c = 0; c < 3; ++c) rgba[c] = Channel(value, h_.masks[c]);
    rgba[3] = h_.masks[3] != 0 ? Channel(value, h_.masks[3]) : 255;
  }
  const Header& h_;
  std::vector<uint8_t> palette_;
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
// stored as they are, padded to a 16-bit word. Pixels never set stay
// clear. `held` is the picture laid, `laid` each palette entry so.
class RunLength {
 public:
  RunLength(const Header& h, std::span<const uint8_t> laid, size_t bytes,
            std::vector<uint8_t>& held)
      : h_(h), laid_(laid), bytes_(bytes), held_(held) {}
  bool Decode(SourceReader& reader) {
    const bool four = h_.compression == kBmpRle4;
    uint8_t pair[2];
    std::vector<uint8_t> run;
    while (reader.Read(pair) == 2) {
      if (pair[0] > 0) {
        for (size_t i = 0; i < pair[0]; ++i)
          Put(four ? (i % 2 == 0 ? pair[1] >> 4 : pair[1] & 15) : pair[1]);
      } else if (pair[1] == 0) {
        x_ = 0;
        ++y_;
      } else if (pair[1] == 1) {
        return true;
      } else if (pair[1] == 2) {
        if (reader.Read(pair) != 2) return false;
        x_ += pair[0];
        y_ += pair[1];
      } else {
        const size_t count = pair[1];
        const size_t stored = four ? (count + 1) / 2 : count;
        run.resize(stored + stored % 2);
        if (reader.Read(std::span(run).first(stored)) != stored) return false;
        reader.Skip(stored % 2);
        for (size_t i = 0; i < count; ++i)
          Put(four ? (i % 2 == 0 ? run[i / 2] >> 4 : run[i / 2] & 15) : run[i]);
      }
      if (y_ >= h_.height) return true;
    }
    return false;
  }

 private:
  void Put(size_t index) {
    if (x_ < h_.width && y_ < h_.height) {
      std::copy_n(&laid_[index * bytes_], bytes_,
                  &held_[((h_.height - 1 - y_) * h_.width + x_) * bytes_]);
    }
    ++x_;
  }
  const Header& h_;
  std::span<const uint8_t> laid_;
  size_t bytes_;
  std::vector<uint8_t>& held_;
  size_t x_ = 0;
  size_t y_ = 0;  // from the bottom
};

// The run-length picture, held laid, then its rows into the sink.
bool DecodeRle(ByteSource& source, const Header& h, const Rows& rows, RowSink& sink) {
  const size_t bytes = sink.LaidBytes();
  const size_t entries = size_t{1} << h.bits;
  std::vector<uint8_t> laid(entries * bytes);
  for (size_t i = 0; i < entries; ++i) {
    sink.Lay(rows.PaletteRgb(i), PixelLayout::kRgb, std::span(laid).subspan(i * bytes, bytes));
  }
  // What run-length code skips is clear: it shows the backdrop.
  const uint8_t clear[4] = {0, 0, 0, 0};
  std::vector<uint8_t> clear_laid(bytes);
  sink.Lay(clear, PixelLayout::kRgba, clear_laid);
  std::vector<uint8_t> held(h.width * h.height * bytes);
  for (size_t i = 0; i < held.size(); i += bytes)
    std::copy(clear_laid.begin(), clear_laid.end(), &held[i]);
  SourceReader reader(source, h.data);
  if (!RunLength(h, laid, bytes, held).Decode(reader)) return false;
  sink.Begin({h.width, h.height});
  for (size_t y = 0; y < h.height; ++y)
    sink.LaidRow(std::span(held).subspan(y * h.width * bytes, h.width * bytes));
  return true;
}

// Uncompressed rows, top row first into the sink; bottom-up ones are read
// from the end a band at a time, so that each read is a large one.
bool DecodeRows(ByteSource& source, const Header& h, const Rows& rows, RowSink& sink) {
  const size_t row_bytes = rows.RowBytes();
  const size_t band_rows = std::clamp<size_t>(kReaderBufferBytes / row_bytes, 1, h.height);
  std::vector<uint8_t> band(band_rows * row_bytes);
  std::vector<uint8_t> pixels(h.width * LayoutBytes(rows.Layout()));
  sink.Begin({h.width, h.height});
  for (size_t y = 0; y < h.height; y += band_rows) {
    const size_t count = std::min(band_rows, h.height - y);
    // The band's first stored row: the top one's, or from the bottom up.
    const size_t first = h.top_down ? y : h.height - y - count;
    if (!source.ReadAt(h.data + uint64_t{first} * row_bytes,
                       std::span(band).first(count * row_bytes)))
      return false;
    for (size_t i = 0; i < count; ++i) {
      const size_t at = h.top_down ? i : count - 1 - i;
      rows.Unpack(&band[at * row_bytes], pixels);
      sink.Row(pixels, rows.Layout());
    }
  }
  return true;
}

}  // namespace

bool LooksLikeBmp(std::span<const uint8_t> head) {
  return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

namespace {

// The header from the source's head; false when it is cut or broken.
bool ReadHeader(ByteSource& source, Header& h) {
  std::array<uint8_t, kHeadBytes> room{};
  const std::span<const uint8_t> head = ReadHead(source, room);
  return ReadHeader(head, h);
}

}  // namespace

ProbeResult ProbeBmp(ByteSource& source) {
  ProbeResult result;
  Header h;
  if (!ReadHeader(source, h)) return {DecodeFault::kDamaged, "the BMP header is cut or broken", {}};
  if (!Supported(h)) {
    return {DecodeFault::kUnsupported,
            "a BMP of " + std::to_string(h.bits) + " bits a pixel and compression " +
                std::to_string(h.compression) + " is not read",
            {}};
  }
  result.info = {PictureKind::kBmp, {h.width, h.height}, kUpright};
  return result;
}

DecodeStatus DecodeBmp(ByteSource& source, RowSink& sink) {
  const ProbeResult probe = ProbeBmp(source);
  if (probe.fault != DecodeFault::kNone) return Faulted(probe.fault, probe.detail);
  Header h;
  ReadHeader(source, h);
  const Rows rows(h, ReadPalette(source, h));
  const bool run_length = h.compression == kBmpRle8 || h.compression == kBmpRle4;
  const uint64_t size = source.Size();
  // Checked before the picture is begun: a short file claiming a large one
  // costs nothing. Run-length code may be shorter than its picture.
  if (h.data > size || (!run_length && (size - h.data) / rows.RowBytes() < h.height)) {
    return Faulted(DecodeFault::kDamaged, "the BMP is cut short");
  }
  if (run_length) {
    if (h.top_down || !DecodeRle(source, h, rows, sink)) {
      return Faulted(DecodeFault::kDamaged, "the BMP's run-length code is cut or broken");
    }
    return {};
  }
  if (!DecodeRows(source, h, rows, sink))
    return Faulted(DecodeFault::kDamaged, "the BMP could not be read");
  return {};
}

ProbeResult ProbeBmp(std::span<const uint8_t> bytes) {
  MemorySource source(bytes);
  return ProbeBmp(source);
}

DecodeResult DecodeBmp(std::span<const uint8_t> bytes, const Backdrop& backdrop) {
  MemorySource source(bytes);
  WholeGraySink sink(backdrop);
  DecodeStatus status = DecodeBmp(source, sink);
  if (!status.ok()) return DecodeFailure(status.fault, std::move(status.detail));
  return {DecodeFault::kNone, "", sink.Take()};
}

}  // namespace psion
