/*
 * Runs the PIC checker over files built in memory: whole, spoiled, cut short, or with data that
 * overlaps. The tests build a file, may overwrite single fields with Put16 or Put32, and compare
 * the PicCheck that comes back. Sources that fail or count their reads take the place of the plain
 * memory source to see when reading stops and how much is read. CheckPicFile does the whole check
 * in one call; where amounts matter, CheckPicLayout runs first and CheckPicData then fills in the
 * CRCs of the same PicCheck.
 */
#include "format/pic_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "format/crc16.h"
#include "format/pack_row.h"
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
  // A 9-pixel row takes 2 bytes, so bitmap 0's data is at 32 to 37 and bitmap 1's at 38 to 43. The
  // fault cases count on these places, such as byte 33 lying in bitmap 0.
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
  // The only descriptor ends at 8 + 12 = 20, and offsets count from there, so data right behind it
  // has offset 0.
  EXPECT_EQ(bitmap.data_at, 20);
  EXPECT_EQ(bitmap.data_bytes, 4u);
  EXPECT_EQ(bitmap.data_crc, 0xB0FF);
  EXPECT_EQ(check.trailing_bytes, 0u);
}

TEST(CheckPicFile, SoundFiles) {
  // A file without bitmaps and bitmaps without pixels are sound too. In the last file the size
  // field wraps to 76800 - 65536 = 11264 and must still count as matching.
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
    // Changes a fresh TwoPlanes file; `seen` then tells whether the check reports that fault and,
    // in some cases, that the other bitmap is still sound.
    std::function<void(std::vector<uint8_t>&)> spoil;
    std::function<bool(const PicCheck&)> seen;
  };
  // Bitmap 0's offset counts from byte 20. 1000 puts its 6 bytes at 1020, past the 44-byte file;
  // 0xFFFFFF00 is -256 and ends them before byte 0; 0xFFFFFFE9 is -23 and puts them at -3 to 2,
  // half of them in the file.
  const Case cases[] = {
      {"not a PIC file", [](auto& f) { f[3] = 0xDD; }, [](auto& c) { return !c.IsPic(); }},
      {"unknown version", [](auto& f) { f[5] = '1'; },
       [](auto& c) {
         // An unknown version doesn't stop the check: the descriptors are still read and judged.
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
    // Built anew for each case, since `spoil` changes the bytes and may shorten the file.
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
  // Bitmap 1's data now starts at 32 + 11 = 43 and ends at 49, the new end of the file. The 5
  // skipped bytes lie before data, not after it, so they aren't trailing. The stored CRC is still
  // that of the old place and no longer matches.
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
  // (40 - 8) / 12 gives two whole descriptors, so the list holds what the file has and not the
  // 65535 claimed.
  ASSERT_EQ(check.bitmaps.size(), 2u);
  EXPECT_EQ(check.bitmaps[0].placement, Placement::kPartlyOutside);
  // Worked out from width and height, at 4096 bytes a row, not taken from the 16-bit size field.
  // Data that is only partly in the file gets no CRC.
  EXPECT_EQ(check.bitmaps[0].data_bytes, 4096u * 32767);
  EXPECT_FALSE(check.bitmaps[0].data_crc);
}

TEST(CheckPicFile, TruncatedAtEveryByte) {
  const std::vector<uint8_t> whole = TwoPlanes();
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    const PicCheck check = Check(std::vector<uint8_t>(whole.begin(), whole.begin() + size));
    EXPECT_FALSE(check.Sound());
    // The signature needs 4 bytes, the header 8 and the table 32, so from 4 to 7 bytes both the
    // header and the table count as cut short.
    EXPECT_EQ(check.IsPic(), size >= 4);
    EXPECT_EQ(check.header_cut_short, size >= 4 && size < 8);
    EXPECT_EQ(check.TableCutShort(), size >= 4 && size < 32);
    // Only whole descriptors are listed: 19 bytes hold none, 20 to 31 hold one, and from 32 on
    // both are there even while data is missing.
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
    // With fail_from 2 the first two calls reach bytes_ and the third returns false without
    // touching `out`. Calls of Size don't count.
    return left_-- > 0 && bytes_.ReadAt(offset, out);
  }

 private:
  MemorySource bytes_;
  int left_;
};

TEST(CheckPicFile, StopsWhenTheSourceFails) {
  const std::vector<uint8_t> file = TwoPlanes();
  // Checking this file takes four reads: a failure at any of them must show, and a source that
  // grants four passes. If the checker comes to split its reads differently, both 4s here must
  // follow.
  for (int fail_from = 0; fail_from < 4; ++fail_from) {
    FailingSource source(file, fail_from);
    const PicCheck check = CheckPicFile(source);
    EXPECT_TRUE(check.read_failed) << fail_from;
    EXPECT_FALSE(check.Sound());
  }
  FailingSource source(file, 4);
  EXPECT_TRUE(CheckPicFile(source).Sound());
}

// A file whose descriptors put data wherever asked: `count` descriptors of
// `width` x `height` after the header, then `data` random bytes; bitmap k's
// data at `at[k]` (a file offset) and its CRC field that of the bytes there
// as they are before the CRC fields are written.
std::vector<uint8_t> Placed(uint16_t width, uint16_t height, size_t data,
                            const std::vector<int64_t>& at) {
  const size_t table_end = 8 + 12 * at.size();
  std::vector<uint8_t> file(table_end + data);
  // Seeded by the count, so a test gets the same bytes in each run.
  std::mt19937 random(static_cast<unsigned>(at.size()));
  for (uint8_t& byte : file) byte = static_cast<uint8_t>(random());
  const auto header = EncodeHeader({static_cast<uint16_t>(at.size())});
  std::copy(header.begin(), header.end(), file.begin());
  const uint64_t bytes = uint64_t{PackedRowBytes(width)} * height;
  for (size_t k = 0; k < at.size(); ++k) {
    // The offset is the wanted place less the end of descriptor k, which is where descriptor k + 1
    // would start: for k = 0 and place 32 it is 32 - 20 = 12.
    const auto descriptor =
        EncodeDescriptor({0, width, height, static_cast<uint16_t>(bytes),
                          static_cast<int32_t>(at[k] - static_cast<int64_t>(FieldAt(k + 1, 0)))});
    std::copy(descriptor.begin(), descriptor.end(), file.begin() + FieldAt(k, 0));
  }
  // All CRCs are taken before the first is stored, because data may lie on the table, where
  // storing one would change the bytes under another.
  std::vector<uint16_t> crcs;
  for (const int64_t a : at) {
    // The sign has to be tested first: the sum is unsigned, so -3 plus 6 bytes would wrap to 3 and
    // pass as inside.
    const bool inside = a >= 0 && a + bytes <= file.size();
    crcs.push_back(inside ? Crc16Update(std::span(file).subspan(a, bytes), 0) : 0);
  }
  for (size_t k = 0; k < at.size(); ++k) testing::Put16(file, FieldAt(k, 0), crcs[k]);
  return file;
}

// Counts the bytes its reads give.
class CountingSource : public ByteSource {
 public:
  explicit CountingSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    // Counts the bytes asked for, even if the read then fails.
    given_ += out.size();
    return bytes_.ReadAt(offset, out);
  }
  std::span<const uint8_t> View(uint64_t offset, size_t count, std::span<uint8_t> s) override {
    // Gives at most 4096 bytes a call, so a caller must go on by the size of the view and not by
    // the count it asked for.
    const std::span<const uint8_t> view = bytes_.View(offset, std::min<size_t>(count, 4096), s);
    given_ += view.size();
    return view;
  }
  uint64_t given() const { return given_; }

 private:
  MemorySource bytes_;
  uint64_t given_ = 0;
};

TEST(CheckPicFile, OverlappingDataIsReadOnce) {
  // 256 x 64 packs to 2048 bytes.
  constexpr int64_t kTable = 8 + 12 * 3000;
  struct Case {
    std::string name;
    size_t data;
    std::function<int64_t(int64_t k)> at;
  };
  // In the last case kTable + 1 ends one byte past the file, and kTable - 20 + k fits only up to k
  // = 20, so many of its bitmaps must end up without a CRC.
  const Case cases[] = {
      {"all the same", 2048, [](int64_t) { return kTable; }},
      {"a byte apart", 2048 + 2999, [](int64_t k) { return kTable + k; }},
      {"backwards, with holes", 3 * 3000 + 2048, [](int64_t k) { return kTable + 3 * (2999 - k); }},
      {"two heaps", 2 * 2048 + 10,
       [](int64_t k) { return kTable + (k % 2 ? 2048 + 10 : (k % 7)); }},
      {"on the header and table, and beyond the end", 2048,
       [](int64_t k) { return k % 3 == 0   ? 0
                              : k % 3 == 1 ? kTable + 1
                                           : kTable - 20 + k; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int64_t> at;
    for (int64_t k = 0; k < 3000; ++k) at.push_back(c.at(k));
    const std::vector<uint8_t> file = Placed(256, 64, c.data, at);
    CountingSource source(file);
    PicCheck check = CheckPicLayout(source);
    // The layout pass reads the header and the 3000 descriptors, 8 + 36000 bytes, and none of the
    // data.
    EXPECT_EQ(source.given(), size_t{kTable});
    CheckPicData(source, check);
    ASSERT_EQ(check.bitmaps.size(), at.size());
    // Every byte of data once: as many as the data covers.
    std::vector<bool> covered(file.size());
    for (const int64_t a : at) {
      // Data that sticks out of the file isn't read, so it adds nothing here. Header and table
      // bytes under data do count, as the data pass reads them again.
      if (a + 2048 > static_cast<int64_t>(file.size())) continue;
      std::fill(covered.begin() + a, covered.begin() + a + 2048, true);
    }
    EXPECT_EQ(source.given() - kTable,
              static_cast<uint64_t>(std::count(covered.begin(), covered.end(), true)));
    for (size_t k = 0; k < at.size(); ++k) {
      SCOPED_TRACE(k);
      const BitmapCheck& b = check.bitmaps[k];
      if (b.placement != Placement::kInside) {
        EXPECT_FALSE(b.data_crc);
        continue;
      }
      ASSERT_TRUE(b.data_crc);
      // Compared with a CRC over the finished file and not with the stored field, which may be out
      // of date where data lies on the table.
      EXPECT_EQ(*b.data_crc, Crc16Update(std::span(file).subspan(at[k], 2048), 0));
    }
  }
}

TEST(CheckPicFile, NotesWhatTheDataShares) {
  // Bitmaps of 9 x 3 (6 bytes) over a 44-byte file: table to 32.
  struct Case {
    std::vector<int64_t> at;
    std::vector<std::string> notes;  // per bitmap: h header, t table, =k / ~k, uN
  };
  // An overlap is noted at the bitmap whose data starts later in the file, or at the later bitmap
  // if both start together: {35, 32} marks bitmap 0, {32, 32} marks bitmap 1. Unused bytes count
  // from the end of the table or of earlier data: {0, 38} has 38 - 32 = 6, and {40, 32} has 40 -
  // 38 = 2 although that data runs past the end of the file.
  const Case cases[] = {
      {{32, 38}, {"", ""}},    {{38, 32}, {"", ""}},   {{0, 38}, {"h", "u6"}},
      {{6, 20}, {"h t", "t"}}, {{32, 32}, {"", "=0"}}, {{35, 32}, {"~1", ""}},
      {{32, 35}, {"", "~0"}},  {{33, 39}, {"u1", ""}}, {{40, 32}, {"u2", ""}},
      {{-3, 32}, {"h", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.at));
    const PicCheck check = Check(Placed(9, 3, 12, c.at));
    for (size_t k = 0; k < c.at.size(); ++k) {
      const BitmapCheck& b = check.bitmaps[k];
      std::string notes;
      // Appended piece by piece: MinGW's GCC 12 sees an overlap in a
      // concatenated temporary that cannot be there.
      const auto add = [&](std::string_view mark, const std::string& number = "") {
        if (!notes.empty()) notes.append(" ");
        notes.append(mark).append(number);
      };
      if (b.on_header) add("h");
      if (b.on_table) add("t");
      if (b.overlaps) add(b.same_data ? "=" : "~", std::to_string(*b.overlaps));
      if (b.unused_before > 0) add("u", std::to_string(b.unused_before));
      EXPECT_EQ(notes, c.notes[k]) << k;
    }
  }
}

TEST(CheckPicData, SettlesEachBitmapBeforeReadingThePast) {
  // An ordinary file of five bitmaps: each is listed before the next one's
  // data is read.
  const std::vector<uint8_t> file =
      BuildPic({MakeBitmap(64, 8, Checker), MakeBitmap(64, 8, Checker), MakeBitmap(9, 3, Checker),
                MakeBitmap(0, 3, Checker), MakeBitmap(64, 8, Checker)});
  CountingSource source(file);
  PicCheck check = CheckPicLayout(source);
  // The layout pass leaves the CRCs unset; CheckPicData fills them in.
  EXPECT_FALSE(check.bitmaps[0].data_crc);
  const uint64_t layout = source.given();
  std::vector<std::pair<size_t, uint64_t>> seen;
  CheckPicData(source, check, [&](size_t settled, uint64_t read) {
    seen.emplace_back(settled, read);
    // The reported amount must be true at the moment of the call, so data read ahead of its report
    // would show here.
    EXPECT_EQ(read, source.given() - layout);
  });
  // A bitmap of width 0 packs to a pad byte pair a row.
  const std::vector<std::pair<size_t, uint64_t>> expected = {
      {1, 64}, {2, 128}, {3, 134}, {4, 140}, {5, 204}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(check.Sound());
}

}  // namespace
}  // namespace psion
