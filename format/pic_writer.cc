#include "format/pic_writer.h"

#include <algorithm>

#include "format/crc16.h"
#include "format/pack_row.h"

namespace psion {

size_t PackedBitmapBytes(BitmapShape shape) { return PackedRowBytes(shape.width) * shape.height; }

ShapeFaults CheckBitmapShape(BitmapShape shape) {
  return {shape.width > kMaxBitmapSide, shape.height > kMaxBitmapSide,
          PackedBitmapBytes(shape) > kMaxBitmapBytes};
}

bool OffsetsFit(size_t bitmap_count, uint64_t data_before) {
  return DescriptorOffset(static_cast<int64_t>(bitmap_count), 1,
                          static_cast<int64_t>(data_before)) <= kMaxOffset;
}

PicRefusal CheckPicShapes(std::span<const BitmapShape> shapes) {
  if (shapes.size() > kMaxBitmapCount) return PicRefusal::kTooManyBitmaps;
  uint64_t data_before_last = 0;
  for (size_t k = 0; k < shapes.size(); ++k) {
    const ShapeFaults faults = CheckBitmapShape(shapes[k]);
    if (faults.too_wide) return PicRefusal::kTooWide;
    if (faults.too_high) return PicRefusal::kTooHigh;
    if (faults.too_large) return PicRefusal::kTooLarge;
    if (k + 1 < shapes.size()) data_before_last += PackedBitmapBytes(shapes[k]);
  }
  if (!shapes.empty() && !OffsetsFit(shapes.size(), data_before_last)) {
    return PicRefusal::kTooLargeFile;
  }
  return PicRefusal::kNone;
}

size_t PicFileBytes(std::span<const BitmapShape> shapes) {
  size_t bytes = DataAreaAt(shapes.size());
  for (const BitmapShape& shape : shapes) bytes += PackedBitmapBytes(shape);
  return bytes;
}

void PackRows(std::span<const uint8_t> pixels, size_t width, size_t rows, std::span<uint8_t> out) {
  // Rows of whole 16-pixel words have no pad bits: packed one after another
  // they are the packing of one long row, which goes without a call per row.
  if (width % 16 == 0 && width > 0 && rows > 0) {
    PackRow(pixels.first(width * rows), out);
    return;
  }
  const size_t row_bytes = PackedRowBytes(width);
  for (size_t row = 0; row < rows; ++row) {
    PackRow(pixels.subspan(row * width, width), out.subspan(row * row_bytes, row_bytes));
  }
}

uint16_t BitmapCrc(std::span<const uint8_t> packed) { return Crc16Update(packed, 0); }

std::array<uint8_t, kHeaderBytes> PicWriter::Header() const {
  return EncodeHeader({static_cast<uint16_t>(bitmap_count_)});
}

std::array<uint8_t, kDescriptorBytes> PicWriter::NextDescriptor(BitmapShape shape, uint16_t crc) {
  ++described_;
  const size_t size = PackedBitmapBytes(shape);
  const BitmapDescriptor descriptor = {
      crc, static_cast<uint16_t>(shape.width), static_cast<uint16_t>(shape.height),
      static_cast<uint16_t>(size),
      static_cast<int32_t>(DescriptorOffset(static_cast<int64_t>(bitmap_count_),
                                            static_cast<int64_t>(described_),
                                            static_cast<int64_t>(data_before_)))};
  data_before_ += size;
  return EncodeDescriptor(descriptor);
}

void WritePicFile(std::span<const RawBitmap> bitmaps, std::span<uint8_t> out) {
  PicWriter writer(bitmaps.size());
  const auto header = writer.Header();
  std::copy(header.begin(), header.end(), out.begin());
  size_t data_at = DataAreaAt(bitmaps.size());
  for (size_t k = 0; k < bitmaps.size(); ++k) {
    const RawBitmap& bitmap = bitmaps[k];
    const std::span<uint8_t> packed = out.subspan(data_at, PackedBitmapBytes(bitmap.shape));
    PackRows(bitmap.pixels, bitmap.shape.width, bitmap.shape.height, packed);
    const auto descriptor = writer.NextDescriptor(bitmap.shape, BitmapCrc(packed));
    std::copy(descriptor.begin(), descriptor.end(), out.begin() + DescriptorAt(k));
    data_at += packed.size();
  }
}

void WritePackedPicFile(std::span<const PackedBitmap> bitmaps, std::span<uint8_t> out) {
  PicWriter writer(bitmaps.size());
  const auto header = writer.Header();
  std::copy(header.begin(), header.end(), out.begin());
  size_t data_at = DataAreaAt(bitmaps.size());
  for (size_t k = 0; k < bitmaps.size(); ++k) {
    const PackedBitmap& bitmap = bitmaps[k];
    std::copy(bitmap.packed.begin(), bitmap.packed.end(), out.begin() + data_at);
    const auto descriptor = writer.NextDescriptor(bitmap.shape, BitmapCrc(bitmap.packed));
    std::copy(descriptor.begin(), descriptor.end(), out.begin() + DescriptorAt(k));
    data_at += bitmap.packed.size();
  }
}

}  // namespace psion
