#include "tests/support/mbm_fixture.h"

#include "format/epoc_uids.h"

namespace psion {
namespace {

void AppendLong(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> Start(uint32_t uid2, uint32_t uid3) {
  EpocUids uids;
  uids.uid[0] = kDirectFileStoreUid;
  uids.uid[1] = uid2;
  uids.uid[2] = uid3;
  std::vector<uint8_t> bytes;
  for (const uint32_t uid : uids.uid) AppendLong(bytes, uid);
  AppendLong(bytes, UidChecksum(uids));
  AppendLong(bytes, 0);  // the trailer offset, set at the end
  return bytes;
}

void AppendBitmap(std::vector<uint8_t>& bytes, const FixtureBitmap& b) {
  AppendLong(bytes, static_cast<uint32_t>(40 + b.data.size()));
  for (const uint32_t field :
       {40u, b.width, b.height, 0u, 0u, b.bits, b.color, 0u, b.compression}) {
    AppendLong(bytes, field);
  }
  bytes.insert(bytes.end(), b.data.begin(), b.data.end());
}

}  // namespace

void PutLong(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> MakeMbm(const std::vector<FixtureBitmap>& bitmaps, uint32_t uid2) {
  std::vector<uint8_t> bytes = Start(uid2, 0);
  std::vector<uint32_t> offsets;
  for (const FixtureBitmap& b : bitmaps) {
    offsets.push_back(static_cast<uint32_t>(bytes.size()));
    AppendBitmap(bytes, b);
  }
  PutLong(bytes, 16, static_cast<uint32_t>(bytes.size()));
  AppendLong(bytes, static_cast<uint32_t>(offsets.size()));
  for (const uint32_t offset : offsets) AppendLong(bytes, offset);
  return bytes;
}

std::vector<uint8_t> MakeAif(const std::vector<FixtureBitmap>& bitmaps,
                             const std::vector<uint8_t>& tail) {
  std::vector<uint8_t> bytes = Start(kAppInfoUid, 0x10001234);
  for (const FixtureBitmap& b : bitmaps) AppendBitmap(bytes, b);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  PutLong(bytes, 16, static_cast<uint32_t>(bytes.size()));
  AppendLong(bytes, 0);
  return bytes;
}

std::vector<uint8_t> MakeSketch(const FixtureBitmap& bitmap, std::array<uint16_t, 4> page) {
  std::vector<uint8_t> bytes = Start(kDataFileUid, kSketchUid);
  PutLong(bytes, 16, 20);
  bytes.push_back(4);             // two pairs of longs
  AppendLong(bytes, 0x10000089);  // the application's section, not read
  AppendLong(bytes, 0);
  AppendLong(bytes, kSketchUid);
  AppendLong(bytes, 37);
  for (const uint16_t word : page) {
    bytes.push_back(static_cast<uint8_t>(word));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
  }
  for (int i = 0; i < 10; ++i) bytes.push_back(0);
  AppendBitmap(bytes, bitmap);
  return bytes;
}

}  // namespace psion
