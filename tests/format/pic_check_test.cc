#include "format/pic_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/golden_pics.h"
#include "tests/support/pic_fixture.h"

namespace psion {
namespace {

using testing::BuildPic;
using testing::FieldAt;
using testing::MakeBitmap;

PicCheck Check(const std::vector<uint8_t>& file) {
  MemorySource source(file);
  return CheckPicFile(source);
}

bool Checker(int x, int y) { return (x + y) % 2 == 0; }

// Two bitmaps of 9 x 3 (12 data bytes) after a 32-byte header and table.
std::vector<uint8_t> TwoPlanes() {
  return BuildPic({MakeBitmap(9, 3, Checker), MakeBitmap(9, 3, [](int x, int) { return x < 4; })});
}

TEST(CheckPicFile, ReadsTheLayoutsOwnExample) {
  const std::vector<uint8_t> file = testing::AsVector(testing::kOneBitmapPic);
  const PicCheck check = Check(file);
  EXPECT_TRUE(check.Sound());
  EXPECT_EQ(check.file_size, 24u);
  ASSERT_EQ(check.bitmaps.size(), 1u);
  const BitmapCheck& bitmap = check.bitmaps[0];
  EXPECT_EQ(bitmap.descriptor.width, 10);
  EXPECT_EQ(bitmap.descriptor.height, 2);
  EXPECT_EQ(bitmap.data_at, 20);
  EXPECT_EQ(bitmap.data_bytes, 4u);
  EXPECT_EQ(bitmap.data_crc, 0xB0FF);
  EXPECT_EQ(check.trailing_bytes, 0u);
}

TEST(CheckPicFile, SoundFiles) {
  const std::vector<std::vector<testing::FixtureBitmap>> files = {
      {},
      {MakeBitmap(213, 5, Checker)},
      {MakeBitmap(9, 3, Checker), MakeBitmap(9, 3, Checker)},
      {MakeBitmap(24, 24, Checker), MakeBitmap(48, 48, Checker), MakeBitmap(48, 48, Checker)},
      {MakeBitmap(17, 0, Checker), MakeBitmap(0, 3, Checker), MakeBitmap(1, 1, Checker)},
      // 2048 x 300 packs to 76800 bytes, more than the size field holds.
      {MakeBitmap(2048, 300, Checker)},
  };
  for (const auto& bitmaps : files) {
    SCOPED_TRACE(bitmaps.size());
    const PicCheck check = Check(BuildPic(bitmaps));
    EXPECT_TRUE(check.Sound());
    EXPECT_EQ(check.bitmaps.size(), bitmaps.size());
    EXPECT_EQ(check.trailing_bytes, 0u);
  }
}

TEST(CheckPicFile, NamesEachFault) {
  struct Case {
    std::string fault;
    std::function<void(std::vector<uint8_t>&)> spoil;
    std::function<bool(const PicCheck&)> seen;
  };
  const Case cases[] = {
      {"not a PIC file", [](auto& f) { f[3] = 0xDD; }, [](auto& c) { return !c.IsPic(); }},
      {"unknown version", [](auto& f) { f[5] = '1'; },
       [](auto& c) {
         return c.header.verdict == HeaderVerdict::kUnknownVersion && c.bitmaps.size() == 2 &&
                c.bitmaps[1].Sound();
       }},
      {"table cut short", [](auto& f) { f.resize(DescriptorAt(1) + 5); },
       [](auto& c) { return c.TableCutShort() && c.bitmaps.size() == 1; }},
      {"size field", [](auto& f) { testing::Put16(f, FieldAt(1, 6), 8); },
       [](auto& c) { return !c.bitmaps[1].size_matches && c.bitmaps[0].Sound(); }},
      {"wholly outside", [](auto& f) { testing::Put32(f, FieldAt(0, 8), 1000); },
       [](auto& c) {
         return c.bitmaps[0].placement == Placement::kOutside && !c.bitmaps[0].data_crc;
       }},
      {"before the file", [](auto& f) { testing::Put32(f, FieldAt(0, 8), 0xFFFFFF00); },
       [](auto& c) { return c.bitmaps[0].placement == Placement::kOutside; }},
      {"partly before", [](auto& f) { testing::Put32(f, FieldAt(0, 8), 0xFFFFFFE9); },
       [](auto& c) { return c.bitmaps[0].placement == Placement::kPartlyOutside; }},
      {"partly after", [](auto& f) { f.pop_back(); },
       [](auto& c) { return c.bitmaps[1].placement == Placement::kPartlyOutside; }},
      {"crc", [](auto& f) { f[33] ^= 0x10; },
       [](auto& c) { return !c.bitmaps[0].CrcMatches() && c.bitmaps[1].Sound(); }},
      {"stored crc", [](auto& f) { f[FieldAt(1, 0)] ^= 1; },
       [](auto& c) { return !c.bitmaps[1].CrcMatches() && c.bitmaps[1].data_crc; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    std::vector<uint8_t> file = TwoPlanes();
    c.spoil(file);
    const PicCheck check = Check(file);
    EXPECT_FALSE(check.Sound());
    EXPECT_TRUE(c.seen(check));
  }
}

TEST(CheckPicFile, BytesBeyondTheLastBitmapAreNoFault) {
  std::vector<uint8_t> file = TwoPlanes();
  file.insert(file.end(), {1, 2, 3, 4, 5});
  PicCheck check = Check(file);
  EXPECT_TRUE(check.Sound());
  EXPECT_EQ(check.trailing_bytes, 5u);
  // Data placed at the end, past a gap, moves the end with it.
  testing::Put32(file, FieldAt(1, 8), 6 + 5);
  check = Check(file);
  EXPECT_EQ(check.trailing_bytes, 0u);
  EXPECT_FALSE(check.bitmaps[1].CrcMatches());
}

TEST(CheckPicFile, ClaimsBeyondTheFileCostNothing) {
  // A 40-byte file claiming 65535 bitmaps of 32767 x 32767.
  std::vector<uint8_t> file = BuildPic({MakeBitmap(8, 1, Checker)});
  testing::Put16(file, 6, 0xFFFF);
  testing::Put16(file, FieldAt(0, 2), 32767);
  testing::Put16(file, FieldAt(0, 4), 32767);
  file.resize(40, 0);
  const PicCheck check = Check(file);
  EXPECT_TRUE(check.TableCutShort());
  ASSERT_EQ(check.bitmaps.size(), 2u);
  EXPECT_EQ(check.bitmaps[0].placement, Placement::kPartlyOutside);
  EXPECT_EQ(check.bitmaps[0].data_bytes, 4096u * 32767);
  EXPECT_FALSE(check.bitmaps[0].data_crc);
}

TEST(CheckPicFile, TruncatedAtEveryByte) {
  const std::vector<uint8_t> whole = TwoPlanes();
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    const PicCheck check = Check(std::vector<uint8_t>(whole.begin(), whole.begin() + size));
    EXPECT_FALSE(check.Sound());
    EXPECT_EQ(check.IsPic(), size >= 4);
    EXPECT_EQ(check.header_cut_short, size >= 4 && size < 8);
    EXPECT_EQ(check.TableCutShort(), size >= 4 && size < 32);
    EXPECT_EQ(check.bitmaps.size(), size < 8 ? 0 : std::min<size_t>(2, (size - 8) / 12));
    EXPECT_EQ(check.trailing_bytes, 0u);
  }
  EXPECT_TRUE(Check(whole).Sound());
}

// Fails its reads from the `fail_from`-th on.
class FailingSource : public ByteSource {
 public:
  FailingSource(std::span<const uint8_t> bytes, int fail_from) : bytes_(bytes), left_(fail_from) {}
  uint64_t Size() const override { return bytes_.Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    return left_-- > 0 && bytes_.ReadAt(offset, out);
  }

 private:
  MemorySource bytes_;
  int left_;
};

TEST(CheckPicFile, StopsWhenTheSourceFails) {
  const std::vector<uint8_t> file = TwoPlanes();
  for (int fail_from = 0; fail_from < 4; ++fail_from) {
    FailingSource source(file, fail_from);
    const PicCheck check = CheckPicFile(source);
    EXPECT_TRUE(check.read_failed) << fail_from;
    EXPECT_FALSE(check.Sound());
  }
  FailingSource source(file, 4);
  EXPECT_TRUE(CheckPicFile(source).Sound());
}

}  // namespace
}  // namespace psion
