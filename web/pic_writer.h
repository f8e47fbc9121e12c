// A PIC file put together in memory: byte for byte the file that inkpack
// writes from the same RAW bitmaps joined in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace psion {

inline constexpr size_t kMaxBitmapCount = 32767;
inline constexpr size_t kMaxBitmapSide = 32767;   // rows or columns
inline constexpr size_t kMaxBitmapBytes = 65535;  // the descriptor's size field

struct BitmapShape {
  size_t width = 0;   // columns
  size_t height = 0;  // rows
};

// A RAW bitmap: a byte per pixel, 0 for black, rows one after another.
struct RawBitmap {
  BitmapShape shape;
  std::span<const uint8_t> pixels;  // shape.width * shape.height bytes
};

// What keeps bitmaps of these shapes out of a PIC file: the first one
// that breaks a limit of the format.
enum class PicRefusal {
  kNone = 0,
  kTooManyBitmaps = 1,  // more than kMaxBitmapCount
  kTooWide = 2,         // a bitmap of more than kMaxBitmapSide columns
  kTooHigh = 3,         // a bitmap of more than kMaxBitmapSide rows
  kTooLarge = 4,        // a bitmap of more than kMaxBitmapBytes packed
};
PicRefusal CheckPicShapes(std::span<const BitmapShape> shapes);

// Bytes of packed data of a bitmap of `shape`.
size_t PackedBitmapBytes(BitmapShape shape);

// Bytes of the PIC file of bitmaps of these shapes.
size_t PicFileBytes(std::span<const BitmapShape> shapes);

// Writes the PIC file of `bitmaps` to the start of `out`: the header, a
// descriptor per bitmap, then each bitmap's packed rows.
// REQUIRES: CheckPicShapes() of their shapes is kNone, and out.size() is
// at least PicFileBytes() of them.
void WritePicFile(std::span<const RawBitmap> bitmaps, std::span<uint8_t> out);

}  // namespace psion
