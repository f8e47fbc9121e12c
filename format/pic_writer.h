// The one PIC writer: the format's limits, the check of bitmap shapes
// against them (the descriptor's offset field included), and the file
// itself, written bitmap by bitmap as the packed data goes (inkpack) or at
// once in memory (the page). Byte for byte the same file either way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "format/pic_layout.h"

namespace psion {

inline constexpr size_t kMaxBitmapCount = 32767;
inline constexpr size_t kMaxBitmapSide = 32767;   // rows or columns
inline constexpr size_t kMaxBitmapBytes = 65535;  // the descriptor's size field
inline constexpr int64_t kMaxOffset = INT32_MAX;  // the descriptor's offset field

struct BitmapShape {
  size_t width = 0;   // columns
  size_t height = 0;  // rows
};

// A RAW bitmap: a byte per pixel, 0 for black, rows one after another.
struct RawBitmap {
  BitmapShape shape;
  std::span<const uint8_t> pixels;  // shape.width * shape.height bytes
};

// A bitmap packed already: its rows as the PIC file holds them, a bit a
// pixel (PackRows), as a road that keeps many bitmaps before it writes
// them holds them.
struct PackedBitmap {
  BitmapShape shape;
  std::span<const uint8_t> packed;  // PackedBitmapBytes(shape) bytes
};

// Bytes of packed data of a bitmap of `shape`.
size_t PackedBitmapBytes(BitmapShape shape);

// The limits that a bitmap of `shape` breaks; all false when it breaks none.
struct ShapeFaults {
  bool too_wide = false;   // more than kMaxBitmapSide columns
  bool too_high = false;   // more than kMaxBitmapSide rows
  bool too_large = false;  // more than kMaxBitmapBytes packed
  bool any() const { return too_wide || too_high || too_large; }
};
ShapeFaults CheckBitmapShape(BitmapShape shape);

// False when a file of `bitmap_count` bitmaps, with `data_before` bytes of
// packed data before a bitmap's own, would need an offset field beyond
// kMaxOffset: the first descriptor's offset with that much data before
// its data is the largest that such a file can hold.
// REQUIRES: bitmap_count >= 1.
bool OffsetsFit(size_t bitmap_count, uint64_t data_before);

// What keeps bitmaps of these shapes out of a PIC file: the first limit
// that they break, in this order.
enum class PicRefusal {
  kNone = 0,
  kTooManyBitmaps = 1,  // more than kMaxBitmapCount
  kTooWide = 2,         // a bitmap of more than kMaxBitmapSide columns
  kTooHigh = 3,         // a bitmap of more than kMaxBitmapSide rows
  kTooLarge = 4,        // a bitmap of more than kMaxBitmapBytes packed
  kTooLargeFile = 5,    // an offset field beyond kMaxOffset
};
PicRefusal CheckPicShapes(std::span<const BitmapShape> shapes);

// Bytes of the PIC file of bitmaps of these shapes.
size_t PicFileBytes(std::span<const BitmapShape> shapes);

// Packs `rows` rows of `width` pixels from `pixels` into `out`, one packed
// row after another. A row of no pixels still packs to its pad bytes.
// REQUIRES: pixels.size() == rows * width, and `out` holds
// rows * PackedRowBytes(width) bytes.
void PackRows(std::span<const uint8_t> pixels, size_t width, size_t rows, std::span<uint8_t> out);

// The CRC-16 of a bitmap's packed data, pad bytes included: its
// descriptor's checksum.
uint16_t BitmapCrc(std::span<const uint8_t> packed);

// The header and the descriptors of one file, in file order. A descriptor
// needs its bitmap's CRC and the sizes of the bitmaps before it, so it is
// asked for once its bitmap has been packed.
class PicWriter {
 public:
  // REQUIRES: bitmap_count <= kMaxBitmapCount.
  explicit PicWriter(size_t bitmap_count = 0) : bitmap_count_(bitmap_count) {}

  std::array<uint8_t, kHeaderBytes> Header() const;

  // The descriptor of the next bitmap, of `shape`, whose packed data has
  // the CRC `crc`.
  // REQUIRES: fewer than bitmap_count descriptors so far, and
  // CheckBitmapShape(shape) and OffsetsFit() pass.
  std::array<uint8_t, kDescriptorBytes> NextDescriptor(BitmapShape shape, uint16_t crc);

  // The packed bytes of the bitmaps described so far.
  uint64_t data_before() const { return data_before_; }

 private:
  size_t bitmap_count_;
  size_t described_ = 0;
  uint64_t data_before_ = 0;
};

// Writes the PIC file of `bitmaps` to the start of `out`: the header, a
// descriptor per bitmap, then each bitmap's packed rows.
// REQUIRES: CheckPicShapes() of their shapes is kNone, and out.size() is
// at least PicFileBytes() of them.
void WritePicFile(std::span<const RawBitmap> bitmaps, std::span<uint8_t> out);

// The same file of bitmaps packed already: byte for byte what
// WritePicFile writes of the RAW bitmaps they were packed from.
// REQUIRES: as WritePicFile's, of their shapes.
void WritePackedPicFile(std::span<const PackedBitmap> bitmaps, std::span<uint8_t> out);

}  // namespace psion
