// The PIC file: an 8-byte header, one 12-byte descriptor per bitmap, then
// the bitmaps' packed data one after another. Numbers are little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace psion {

inline constexpr size_t kHeaderBytes = 8;
inline constexpr size_t kDescriptorBytes = 12;

struct PicFileHeader {
  uint16_t bitmap_count = 0;
};

struct BitmapDescriptor {
  uint16_t crc = 0;     // CRC-16 of the packed data, pad bytes included
  uint16_t width = 0;   // pixels in a row
  uint16_t height = 0;  // rows
  uint16_t size = 0;    // bytes of packed data
  int32_t offset = 0;   // from the end of this descriptor to the data
};

// "PIC", 0xDC, the version "00", the bitmap count.
std::array<uint8_t, kHeaderBytes> EncodeHeader(const PicFileHeader& header);
std::array<uint8_t, kDescriptorBytes> EncodeDescriptor(const BitmapDescriptor& descriptor);

// What the header says of a file.
enum class HeaderVerdict {
  kSound,           // "PIC", 0xDC and the version "00"
  kUnknownVersion,  // "PIC", 0xDC and another version
  kNotPic,          // the first four bytes are not "PIC", 0xDC
};

struct DecodedHeader {
  HeaderVerdict verdict = HeaderVerdict::kNotPic;
  std::array<uint8_t, 2> version = {};
  PicFileHeader header;
};

// True when `bytes` begin with "PIC", 0xDC.
bool HasPicSignature(std::span<const uint8_t> bytes);

// The reverse of EncodeHeader and EncodeDescriptor. The bitmap count is
// decoded whatever the verdict.
DecodedHeader DecodeHeader(std::span<const uint8_t, kHeaderBytes> bytes);
BitmapDescriptor DecodeDescriptor(std::span<const uint8_t, kDescriptorBytes> bytes);

// Where the descriptor of the bitmap at `position` (counting from 0) starts
// in the file, and where the data area of a file of `bitmap_count` bitmaps
// starts: after the last descriptor.
constexpr size_t DescriptorAt(size_t position) {
  return kHeaderBytes + kDescriptorBytes * position;
}
constexpr size_t DataAreaAt(size_t bitmap_count) { return DescriptorAt(bitmap_count); }

// The offset field of bitmap `index` (counting from 1) of `bitmap_count`:
// the descriptors after it plus the data of the bitmaps before it, whose
// sizes add up to `data_before`.
constexpr int64_t DescriptorOffset(int64_t bitmap_count, int64_t index, int64_t data_before) {
  return static_cast<int64_t>(kDescriptorBytes) * (bitmap_count - index) + data_before;
}

}  // namespace psion
