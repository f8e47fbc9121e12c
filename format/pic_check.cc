#include "format/pic_check.h"

#include <algorithm>
#include <array>
#include <memory>

#include "format/crc16.h"
#include "format/pack_row.h"

namespace psion {
namespace {

// Blocks of the descriptor table and of bitmap data are read through this.
constexpr size_t kBlockBytes = size_t{64} * 1024;

int64_t DataAt(size_t index, int32_t offset) {
  // The offset counts from the end of the descriptor (index from 0).
  return static_cast<int64_t>(DescriptorAt(index + 1)) + offset;
}

Placement PlaceData(int64_t at, uint64_t bytes, uint64_t file_size) {
  if (bytes == 0) return Placement::kInside;
  const int64_t size = static_cast<int64_t>(file_size);
  const int64_t end = at + static_cast<int64_t>(bytes);
  if (at >= 0 && end <= size) return Placement::kInside;
  if (end <= 0 || at >= size) return Placement::kOutside;
  return Placement::kPartlyOutside;
}

BitmapCheck Describe(const BitmapDescriptor& descriptor, size_t index, uint64_t file_size) {
  BitmapCheck bitmap;
  bitmap.descriptor = descriptor;
  bitmap.data_at = DataAt(index, descriptor.offset);
  bitmap.data_bytes = uint64_t{PackedRowBytes(descriptor.width)} * descriptor.height;
  bitmap.size_matches = (bitmap.data_bytes & 0xFFFF) == descriptor.size;
  bitmap.placement = PlaceData(bitmap.data_at, bitmap.data_bytes, file_size);
  return bitmap;
}

bool ReadTable(ByteSource& source, PicCheck& check, std::span<uint8_t> block) {
  const uint64_t room = check.file_size - kHeaderBytes;
  const size_t present = static_cast<size_t>(
      std::min<uint64_t>(check.header.header.bitmap_count, room / kDescriptorBytes));
  check.bitmaps.reserve(present);
  const size_t per_block = block.size() / kDescriptorBytes;
  for (size_t first = 0; first < present; first += per_block) {
    const size_t count = std::min(per_block, present - first);
    const uint64_t at = DescriptorAt(first);
    if (!source.ReadAt(at, block.first(count * kDescriptorBytes))) return false;
    for (size_t i = 0; i < count; ++i) {
      const auto bytes = block.subspan(i * kDescriptorBytes).first<kDescriptorBytes>();
      check.bitmaps.push_back(Describe(DecodeDescriptor(bytes), first + i, check.file_size));
    }
  }
  return true;
}

bool CheckData(ByteSource& source, BitmapCheck& bitmap, std::span<uint8_t> block) {
  if (bitmap.placement != Placement::kInside) return true;
  uint16_t crc = 0;
  uint64_t at = static_cast<uint64_t>(bitmap.data_at);
  for (uint64_t left = bitmap.data_bytes; left > 0;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, SIZE_MAX));
    const std::span<const uint8_t> bytes = source.View(at, want, block);
    if (bytes.empty()) return false;
    crc = Crc16Update(bytes, crc);
    at += bytes.size();
    left -= bytes.size();
  }
  bitmap.data_crc = crc;
  return true;
}

uint64_t UsedEnd(const PicCheck& check) {
  if (check.TableCutShort()) return check.file_size;
  uint64_t end = DataAreaAt(check.bitmaps.size());
  for (const BitmapCheck& bitmap : check.bitmaps) {
    if (bitmap.placement == Placement::kOutside || bitmap.data_bytes == 0) continue;
    const int64_t data_end = bitmap.data_at + static_cast<int64_t>(bitmap.data_bytes);
    end = std::max(end, std::min(check.file_size, static_cast<uint64_t>(data_end)));
  }
  return end;
}

}  // namespace

bool PicCheck::TableCutShort() const {
  return header_cut_short || bitmaps.size() < header.header.bitmap_count;
}

bool PicCheck::Sound() const {
  if (!IsPic() || read_failed || header.verdict != HeaderVerdict::kSound) return false;
  if (TableCutShort()) return false;
  return std::all_of(bitmaps.begin(), bitmaps.end(),
                     [](const BitmapCheck& b) { return b.Sound(); });
}

PicCheck CheckPicFile(ByteSource& source) {
  PicCheck check;
  check.file_size = source.Size();
  std::array<uint8_t, kHeaderBytes> header = {};
  const size_t head = static_cast<size_t>(std::min<uint64_t>(check.file_size, kHeaderBytes));
  if (!source.ReadAt(0, std::span(header).first(head))) {
    check.read_failed = true;
    return check;
  }
  check.header = DecodeHeader(header);
  if (head < kHeaderBytes) {
    check.header.verdict = HeaderVerdict::kNotPic;
    check.header_cut_short = HasPicSignature(std::span(header).first(head));
    return check;
  }
  if (check.header.verdict == HeaderVerdict::kNotPic) return check;
  // Cleared once a file, though every byte used is read first: the C++
  // library of the browser build (emscripten 3.1) has no _for_overwrite.
  const auto storage = std::make_unique<uint8_t[]>(kBlockBytes);
  const std::span<uint8_t> block(storage.get(), kBlockBytes);
  check.read_failed = !ReadTable(source, check, block);
  for (BitmapCheck& bitmap : check.bitmaps) {
    if (check.read_failed) break;
    check.read_failed = !CheckData(source, bitmap, block);
  }
  check.trailing_bytes = check.file_size - UsedEnd(check);
  return check;
}

}  // namespace psion
