#include "format/epoc_uids.h"

#include <array>

#include "format/crc16.h"
#include "format/little_endian.h"

namespace psion {

bool HasEpocSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && Little32(bytes.first<4>()) == kDirectFileStoreUid;
}

EpocUids DecodeUids(std::span<const uint8_t, kUidBytes> bytes) {
  EpocUids uids;
  for (size_t i = 0; i < 3; ++i) uids.uid[i] = Little32(bytes.subspan(4 * i).first<4>());
  uids.checksum = Little32(bytes.subspan<12, 4>());
  return uids;
}

uint32_t UidChecksum(const EpocUids& uids) {
  std::array<uint8_t, 6> even = {};
  std::array<uint8_t, 6> odd = {};
  for (size_t i = 0; i < 3; ++i) {
    const uint32_t uid = uids.uid[i];
    even[2 * i] = static_cast<uint8_t>(uid);
    odd[2 * i] = static_cast<uint8_t>(uid >> 8);
    even[2 * i + 1] = static_cast<uint8_t>(uid >> 16);
    odd[2 * i + 1] = static_cast<uint8_t>(uid >> 24);
  }
  return uint32_t{Crc16Update(even, 0)} | uint32_t{Crc16Update(odd, 0)} << 16;
}

EpocKind KindOf(const EpocUids& uids) {
  if (uids.uid[0] != kDirectFileStoreUid) return EpocKind::kOther;
  switch (uids.uid[1]) {
    case kMultiBitmapUid:
      return EpocKind::kMbm;
    case kExportedBitmapUid:
      return EpocKind::kExportedMbm;
    case kAppInfoUid:
      return EpocKind::kAif;
    case kDataFileUid:
      return uids.uid[2] == kSketchUid ? EpocKind::kSketch : EpocKind::kOther;
    default:
      return EpocKind::kOther;
  }
}

}  // namespace psion
