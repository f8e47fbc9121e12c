// The reader against a plain model of the layout, byte by byte (where a
// descriptor lies is the format library's DescriptorAt): every descriptor
// the file holds, where its data lies, its CRC computed bit by bit, the
// bytes after the last bitmap, and each picture's pixels read bit by bit
// from the packed rows, and what each bitmap's data shares with the
// header, the table and the other bitmaps' data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "format/pairing.h"
#include "format/pic_check.h"
#include "format/pic_layout.h"
#include "format/picture_rows.h"

namespace {

struct Model {
  const uint8_t* bytes;
  int64_t size;

  unsigned At16(int64_t at) const { return bytes[at] | bytes[at + 1] << 8; }
  int64_t At32(int64_t at) const {
    return static_cast<int32_t>(static_cast<uint32_t>(At16(at)) |
                                static_cast<uint32_t>(At16(at + 2)) << 16);
  }
  int64_t RowBytes(unsigned width) const { return width == 0 ? 2 : ((width + 15) / 16) * 2; }
  bool Black(int64_t data_at, unsigned width, int64_t x, int64_t y) const {
    return bytes[data_at + y * RowBytes(width) + x / 8] >> (x % 8) & 1;
  }
};

uint16_t BitwiseCrc(const uint8_t* data, int64_t count) {
  unsigned crc = 0;
  for (int64_t i = 0; i < count; ++i) {
    crc ^= unsigned{data[i]} << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    crc &= 0xFFFF;
  }
  return static_cast<uint16_t>(crc);
}

void Require(bool holds) {
  if (!holds) std::abort();
}

void CheckBitmap(const Model& m, const psion::BitmapCheck& b, int64_t k, int64_t& end) {
  const auto at = static_cast<int64_t>(psion::DescriptorAt(static_cast<size_t>(k)));
  Require(b.descriptor.crc == m.At16(at) && b.descriptor.width == m.At16(at + 2));
  Require(b.descriptor.height == m.At16(at + 4) && b.descriptor.size == m.At16(at + 6));
  const int64_t data_at =
      static_cast<int64_t>(psion::DescriptorAt(static_cast<size_t>(k) + 1)) + m.At32(at + 8);
  const int64_t bytes = m.RowBytes(b.descriptor.width) * b.descriptor.height;
  Require(b.data_at == data_at && static_cast<int64_t>(b.data_bytes) == bytes);
  Require(b.size_matches == ((bytes & 0xFFFF) == b.descriptor.size));
  const bool inside = bytes == 0 || (data_at >= 0 && data_at + bytes <= m.size);
  const bool outside = !inside && (data_at + bytes <= 0 || data_at >= m.size);
  Require((b.placement == psion::Placement::kInside) == inside);
  Require((b.placement == psion::Placement::kOutside) == outside);
  Require(b.data_crc.has_value() == inside);
  if (inside && bytes > 0) Require(*b.data_crc == BitwiseCrc(m.bytes + data_at, bytes));
  if (!outside && bytes > 0) end = std::max(end, std::min(m.size, data_at + bytes));
}

// The inside part of bitmap k's data, empty when none.
struct Span {
  int64_t start = 0;
  int64_t end = 0;
};

Span InsidePart(const Model& m, const psion::BitmapCheck& b) {
  const int64_t start = std::max<int64_t>(b.data_at, 0);
  const int64_t end = std::min<int64_t>(m.size, b.data_at + static_cast<int64_t>(b.data_bytes));
  return end > start ? Span{start, end} : Span{};
}

// What each bitmap's data shares, against every other bitmap's in turn.
void CheckSharing(const Model& m, const psion::PicCheck& check) {
  const int64_t table_end = 8 + 12 * static_cast<int64_t>(check.bitmaps.size());
  std::vector<Span> spans;
  for (const psion::BitmapCheck& b : check.bitmaps) spans.push_back(InsidePart(m, b));
  for (size_t k = 0; k < spans.size(); ++k) {
    const psion::BitmapCheck& b = check.bitmaps[k];
    const Span s = spans[k];
    const bool some = s.end > s.start;
    Require(b.on_header == (some && s.start < 8));
    Require(b.on_table == (some && s.start < table_end && s.end > 8));
    // Of the data starting earlier (or at it, from a lower number), the
    // first to reach furthest.
    int64_t reach = table_end;
    size_t reacher = SIZE_MAX;
    for (size_t j = 0; j < spans.size() && some; ++j) {
      const Span e = spans[j];
      const bool earlier = e.start < s.start || (e.start == s.start && j < k);
      if (e.end <= e.start || !earlier) continue;
      const bool first =
          e.end == reach && reacher != SIZE_MAX &&
          (e.start < spans[reacher].start || (e.start == spans[reacher].start && j < reacher));
      if (e.end > reach || first) {
        reach = e.end;
        reacher = j;
      }
    }
    const bool overlaps = some && reacher != SIZE_MAX && reach > s.start;
    Require(b.overlaps.has_value() == overlaps);
    if (overlaps) Require(*b.overlaps == reacher);
    Require(b.same_data ==
            (overlaps && spans[reacher].start == s.start && spans[reacher].end == s.end));
    Require(b.unused_before ==
            static_cast<uint64_t>(some && s.start > reach ? s.start - reach : 0));
  }
}

void CheckPicture(const Model& m, psion::ByteSource& source, const psion::PicCheck& check,
                  const psion::Picture& picture) {
  const psion::BitmapCheck& black = check.bitmaps[picture.black];
  const psion::BitmapCheck* gray = picture.gray ? &check.bitmaps[*picture.gray] : nullptr;
  if (black.placement != psion::Placement::kInside) return;
  if (gray != nullptr && gray->placement != psion::Placement::kInside) return;
  // A row at a time, or up to three at once (whole blocks where rows have
  // no pad bits), by the picture's height.
  psion::PictureRows rows(source, black, gray);
  const int64_t width = rows.width();
  const int64_t most = rows.height() % 2 ? 3 : 1;
  std::vector<uint8_t> pixels(static_cast<size_t>(width * most));
  for (int64_t y = 0; y < rows.height();) {
    const int64_t room = std::min(most, rows.height() - y);
    const auto taken = static_cast<int64_t>(
        most == 1 ? (rows.Next(pixels) ? 1 : 0)
                  : rows.NextRows(std::span(pixels).first(static_cast<size_t>(room * width))));
    Require(taken > 0 && taken <= room);
    for (int64_t i = 0; i < taken * width; ++i) {
      const int64_t x = i % width;
      const bool b = m.Black(black.data_at, rows.width(), x, y + i / width);
      const bool g = gray != nullptr && m.Black(gray->data_at, rows.width(), x, y + i / width);
      Require(pixels[static_cast<size_t>(i)] == (b ? 0 : g ? 128 : 255));
    }
    y += taken;
  }
  Require(rows.black_crc() == black.data_crc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);  // exact size, so reads past it are caught
  psion::MemorySource source(bytes);
  const psion::PicCheck check = psion::CheckPicFile(source);
  const Model m{bytes.data(), static_cast<int64_t>(size)};
  const bool signature =
      size >= 4 && bytes[0] == 'P' && bytes[1] == 'I' && bytes[2] == 'C' && bytes[3] == 0xDC;
  Require(check.IsPic() == signature && !check.read_failed);
  Require(check.header_cut_short == (signature && size < psion::kHeaderBytes));
  if (!signature || size < psion::kHeaderBytes) return 0;
  const int64_t count = m.At16(6);
  constexpr auto kHeader = static_cast<int64_t>(psion::kHeaderBytes);
  constexpr auto kDescriptor = static_cast<int64_t>(psion::kDescriptorBytes);
  const int64_t present = std::min(count, (m.size - kHeader) / kDescriptor);
  Require(static_cast<int64_t>(check.bitmaps.size()) == present);
  int64_t end = static_cast<int64_t>(psion::DataAreaAt(static_cast<size_t>(present)));
  for (int64_t k = 0; k < present; ++k) CheckBitmap(m, check.bitmaps[k], k, end);
  Require(static_cast<int64_t>(check.trailing_bytes) == (present < count ? 0 : m.size - end));
  CheckSharing(m, check);

  std::vector<psion::BitmapSize> sizes;
  for (const psion::BitmapCheck& b : check.bitmaps) {
    sizes.push_back({b.descriptor.width, b.descriptor.height});
  }
  for (const psion::PairingMode mode : {psion::PairingMode::kAuto, psion::PairingMode::kNone}) {
    for (const psion::Picture& picture : psion::PairBitmaps(sizes, mode).pictures) {
      CheckPicture(m, source, check, picture);
    }
  }
  return 0;
}
