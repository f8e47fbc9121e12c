/*
 * Lays out a PIC file in a buffer whose size is known beforehand. The caller checks the shapes,
 * asks PicFileBytes for the size and then calls WritePicFile, which relies on both. Descriptors
 * and packed data are filled in step, bitmap by bitmap, in two separate regions of the buffer.
 */
#include "web/pic_writer.h"

#include <algorithm>

#include "format/crc16.h"
#include "format/pack_row.h"
#include "format/pic_layout.h"

namespace psion {
namespace {

// Packs the rows of `bitmap` into `out` and returns their CRC-16.
uint16_t PackBitmap(const RawBitmap& bitmap, std::span<uint8_t> out) {
  const size_t width = bitmap.shape.width;
  const size_t row_bytes = PackedRowBytes(width);
  for (size_t row = 0; row < bitmap.shape.height; ++row) {
    PackRow(bitmap.pixels.subspan(row * width, width), out.subspan(row * row_bytes, row_bytes));
  }
  // The checksum covers the packed bytes, not the RAW pixels, so it can be taken only after the
  // last row is packed.
  return Crc16Update(out.first(PackedBitmapBytes(bitmap.shape)), 0);
}

}  // namespace

PicRefusal CheckPicShapes(std::span<const BitmapShape> shapes) {
  if (shapes.size() > kMaxBitmapCount) return PicRefusal::kTooManyBitmaps;
  for (const BitmapShape& shape : shapes) {
    if (shape.width > kMaxBitmapSide) return PicRefusal::kTooWide;
    if (shape.height > kMaxBitmapSide) return PicRefusal::kTooHigh;
    // Tested last, since the bounded sides keep this product small enough not to overflow.
    if (PackedBitmapBytes(shape) > kMaxBitmapBytes) return PicRefusal::kTooLarge;
  }
  return PicRefusal::kNone;
}

size_t PackedBitmapBytes(BitmapShape shape) { return PackedRowBytes(shape.width) * shape.height; }

size_t PicFileBytes(std::span<const BitmapShape> shapes) {
  size_t bytes = kHeaderBytes + kDescriptorBytes * shapes.size();
  for (const BitmapShape& shape : shapes) bytes += PackedBitmapBytes(shape);
  return bytes;
}

void WritePicFile(std::span<const RawBitmap> bitmaps, std::span<uint8_t> out) {
  const size_t count = bitmaps.size();
  const auto header = EncodeHeader({static_cast<uint16_t>(count)});
  std::copy(header.begin(), header.end(), out.begin());
  size_t data_at = kHeaderBytes + kDescriptorBytes * count;
  // Counts packed bytes of earlier bitmaps only, without header or descriptors: 0 for the first,
  // the first one's size for the second.
  size_t data_before = 0;
  for (size_t k = 0; k < count; ++k) {
    const RawBitmap& bitmap = bitmaps[k];
    const size_t size = PackedBitmapBytes(bitmap.shape);
    const uint16_t crc = PackBitmap(bitmap, out.subspan(data_at, size));
    const BitmapDescriptor descriptor = {
        crc, static_cast<uint16_t>(bitmap.shape.width), static_cast<uint16_t>(bitmap.shape.height),
        static_cast<uint16_t>(size),
        static_cast<int32_t>(DescriptorOffset(static_cast<int64_t>(count),
                                              static_cast<int64_t>(k + 1),
                                              static_cast<int64_t>(data_before)))};
    const auto bytes = EncodeDescriptor(descriptor);
    std::copy(bytes.begin(), bytes.end(), out.begin() + kHeaderBytes + kDescriptorBytes * k);
    data_at += size;
    data_before += size;
  }
}

}  // namespace psion
