// The start of every file of the Series 5 family (EPOC): three UIDs that say
// what the file is, and a checksum over them. Numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace psion {

inline constexpr size_t kUidBytes = 16;  // three UIDs and their checksum

inline constexpr uint32_t kDirectFileStoreUid = 0x10000037;  // the first UID
inline constexpr uint32_t kMultiBitmapUid = 0x10000042;      // an MBM file
inline constexpr uint32_t kExportedBitmapUid = 0x1000008A;   // an exported MBM file
inline constexpr uint32_t kAppInfoUid = 0x1000006A;          // an AIF file
inline constexpr uint32_t kDataFileUid = 0x1000006D;         // an application's document
inline constexpr uint32_t kSketchUid = 0x1000007D;           // of Sketch, as the third UID

struct EpocUids {
  uint32_t uid[3] = {};
  uint32_t checksum = 0;
};

// What the UIDs say a file is.
enum class EpocKind {
  kMbm,
  kExportedMbm,
  kAif,
  kSketch,
  kOther,  // a file of the family that is none of these
};

// True when `bytes` begin with the first UID of the family.
bool HasEpocSignature(std::span<const uint8_t> bytes);

EpocUids DecodeUids(std::span<const uint8_t, kUidBytes> bytes);

// The checksum the three UIDs call for: the CRC-16 of their even bytes in
// the low half and of their odd bytes in the high half.
uint32_t UidChecksum(const EpocUids& uids);

EpocKind KindOf(const EpocUids& uids);

}  // namespace psion
