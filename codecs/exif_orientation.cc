#include "codecs/exif_orientation.h"

#include <cstddef>
#include <cstring>

namespace psion {
namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr size_t kEntryBytes = 12;

// Reads TIFF numbers in the structure's own byte order.
class TiffReader {
 public:
  explicit TiffReader(std::span<const uint8_t> tiff) : tiff_(tiff) {}
  bool ReadOrder() {
    if (tiff_.size() < 8) return false;
    if (tiff_[0] == 'I' && tiff_[1] == 'I')
      little_ = true;
    else if (tiff_[0] == 'M' && tiff_[1] == 'M')
      little_ = false;
    else
      return false;
    return Has(2, 2) && U16(2) == 42;
  }
  bool Has(size_t at, size_t count) const {
    return at <= tiff_.size() && count <= tiff_.size() - at;
  }
  uint16_t U16(size_t at) const {
    return little_ ? static_cast<uint16_t>(tiff_[at] | tiff_[at + 1] << 8)
                   : static_cast<uint16_t>(tiff_[at] << 8 | tiff_[at + 1]);
  }
  uint32_t U32(size_t at) const {
    const uint32_t low = U16(little_ ? at : at + 2);
    const uint32_t high = U16(little_ ? at + 2 : at);
    return high << 16 | low;
  }

 private:
  std::span<const uint8_t> tiff_;
  bool little_ = true;
};

int OrientationInTiff(std::span<const uint8_t> tiff) {
  TiffReader reader(tiff);
  if (!reader.ReadOrder()) return kUpright;
  const size_t directory = reader.U32(4);
  if (!reader.Has(directory, 2)) return kUpright;
  const size_t entries = reader.U16(directory);
  for (size_t i = 0; i < entries; ++i) {
    const size_t entry = directory + 2 + i * kEntryBytes;
    if (!reader.Has(entry, kEntryBytes)) return kUpright;
    if (reader.U16(entry) != kOrientationTag) continue;
    if (reader.U16(entry + 2) != kShortType || reader.U32(entry + 4) < 1) return kUpright;
    const int value = reader.U16(entry + 8);
    return value >= 1 && value <= 8 ? value : kUpright;
  }
  return kUpright;
}

}  // namespace

int ExifOrientation(std::span<const uint8_t> exif) {
  static constexpr char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  if (exif.size() >= sizeof kExifHeader &&
      std::memcmp(exif.data(), kExifHeader, sizeof kExifHeader) == 0) {
    exif = exif.subspan(sizeof kExifHeader);
  }
  return OrientationInTiff(exif);
}

}  // namespace psion
