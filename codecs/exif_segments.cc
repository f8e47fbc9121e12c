#include "codecs/exif_segments.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace psion {
namespace {

constexpr uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> start) {
  return bytes.size() >= start.size() && std::memcmp(bytes.data(), start.data(), start.size()) == 0;
}

size_t BigEndian32(const uint8_t* at) {
  return size_t{at[0]} << 24 | size_t{at[1]} << 16 | size_t{at[2]} << 8 | at[3];
}

constexpr uint64_t kMostExif = uint64_t{1} << 24;

// `count` bytes of `source` at `at`, or none.
std::vector<uint8_t> Payload(ByteSource& source, uint64_t at, uint64_t count) {
  if (count > kMostExif) return {};
  std::vector<uint8_t> payload(static_cast<size_t>(count));
  if (!source.ReadAt(at, payload)) return {};
  return payload;
}

}  // namespace

bool IsExifPayload(std::span<const uint8_t> app1) { return StartsWith(app1, kExifHeader); }

std::span<const uint8_t> JpegExif(std::span<const uint8_t> jpeg) {
  constexpr uint8_t kApp1 = 0xe1;
  constexpr uint8_t kStartOfScan = 0xda;
  constexpr uint8_t kEndOfImage = 0xd9;
  size_t at = 2;  // past the start of image
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xff) {
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xff) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (marker == kStartOfScan || marker == kEndOfImage) break;
    const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (length < 2 || length > jpeg.size() - at - 2) break;
    const std::span<const uint8_t> payload = jpeg.subspan(at + 4, length - 2);
    if (marker == kApp1 && IsExifPayload(payload)) return payload;
    at += 2 + length;
  }
  return {};
}

std::span<const uint8_t> PngExif(std::span<const uint8_t> png) {
  // Each chunk: its length, its type, its data and a CRC of 4 bytes.
  for (size_t at = 8; at + 8 <= png.size();) {
    const size_t length = BigEndian32(&png[at]);
    const uint8_t* type = &png[at + 4];
    if (std::memcmp(type, "IDAT", 4) == 0 || length > png.size() - at - 8) break;
    if (std::memcmp(type, "eXIf", 4) == 0) return png.subspan(at + 8, length);
    at += 12 + length;
  }
  return {};
}

std::vector<uint8_t> JpegExif(ByteSource& jpeg) {
  constexpr uint8_t kApp1 = 0xe1;
  constexpr uint8_t kStartOfScan = 0xda;
  constexpr uint8_t kEndOfImage = 0xd9;
  const uint64_t size = jpeg.Size();
  uint8_t segment[4 + sizeof kExifHeader];
  for (uint64_t at = 2; at + 4 <= size;) {
    const auto head = std::span(segment).first(
        static_cast<size_t>(std::min<uint64_t>(sizeof segment, size - at)));
    if (!jpeg.ReadAt(at, head) || segment[0] != 0xff) break;
    if (segment[1] == 0xff) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (segment[1] == kStartOfScan || segment[1] == kEndOfImage) break;
    const uint64_t length = uint64_t{segment[2]} << 8 | segment[3];
    if (length < 2 || length > size - at - 2) break;
    const auto start = head.subspan(4, std::min<size_t>(head.size() - 4, length - 2));
    if (segment[1] == kApp1 && IsExifPayload(start)) return Payload(jpeg, at + 4, length - 2);
    at += 2 + length;
  }
  return {};
}

std::vector<uint8_t> PngExif(ByteSource& png) {
  const uint64_t size = png.Size();
  uint8_t chunk[8];
  for (uint64_t at = 8; at + 8 <= size && png.ReadAt(at, chunk);) {
    const uint64_t length = BigEndian32(chunk);
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || length > size - at - 8) break;
    if (std::memcmp(chunk + 4, "eXIf", 4) == 0) return Payload(png, at + 8, length);
    at += 12 + length;
  }
  return {};
}

}  // namespace psion
