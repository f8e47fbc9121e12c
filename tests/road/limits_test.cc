// The files' limits in words, as both faces say them after a picture's
// name: each limit of a PIC and of an MBM at its edge, held and broken.
#include "road/limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace psion {
namespace {

BitmapRule Pic(int planes) {
  BitmapRule rule;
  rule.planes = planes;
  return rule;
}

BitmapRule Mbm(unsigned grays, bool mask, bool color = false) {
  BitmapRule rule;
  rule.mbm = true;
  rule.grays = grays;
  rule.mask = mask;
  rule.color = color;
  return rule;
}

TEST(FileLimits, HeldAndBroken) {
  struct Case {
    const char* name;
    BitmapRule rule;
    PictureShape shape;
    size_t count;     // pictures
    std::string why;  // empty: held
  };
  const Case cases[] = {
      {"pic: 16383 pictures of two planes", Pic(2), {16, 16}, 16383, ""},
      {"pic: 16384 of two planes",
       Pic(2),
       {16, 16},
       16384,
       "32768 bitmaps; a PIC holds at most 32767"},
      {"pic: 32767 of one plane", Pic(1), {16, 16}, 32767, ""},
      {"pic: a bitmap of 65536 bytes",
       Pic(2),
       {1024, 512},
       1,
       "is 1024 x 512, 65536 bytes a bitmap; a PIC bitmap holds at most 65535 and 32767 rows "
       "or columns (try --size, such as --size 480x160)"},
      {"pic: too wide",
       Pic(1),
       {32768, 1},
       1,
       "is 32768 x 1, 4096 bytes a bitmap; a PIC bitmap holds at most 65535 and 32767 rows or "
       "columns (try --size, such as --size 480x160)"},
      {"mbm: 65535 pictures", Mbm(16, false), {1, 1}, 65535, ""},
      {"mbm: 65536 pictures",
       Mbm(16, false),
       {1, 1},
       65536,
       "65536 bitmaps; an MBM holds at most 65535 here"},
      {"mbm: 32768 with masks",
       Mbm(4, true),
       {1, 1},
       32768,
       "65536 bitmaps; an MBM holds at most 65535 here"},
      {"mbm: a side of 65536",
       Mbm(16, false),
       {65536, 1},
       1,
       "is 65536 x 1; an MBM bitmap holds at most 65535 rows or columns (try --size, such as "
       "--size 640x240)"},
      // 8192 x 8192 pixels are 32 MiB a bitmap at 4 bits, 16 MiB at 2: 4 GB
      // takes fewer than 128 of the one and 256 of the other.
      {"mbm: past 4 GB at 16 grays",
       Mbm(16, false),
       {8192, 8192},
       130,
       "130 bitmaps of 8192 x 8192 make an MBM past 4 GB, more than its offsets reach"},
      {"mbm: within 4 GB at 4 grays", Mbm(4, false), {8192, 8192}, 130, ""},
      {"mbm: past 4 GB in colour",
       Mbm(16, false, true),
       {8192, 8192},
       70,
       "70 bitmaps of 8192 x 8192 make an MBM past 4 GB, more than its offsets reach"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why = "untouched";
    EXPECT_EQ(FileHolds(c.shape, c.count, c.rule, &why), c.why.empty());
    EXPECT_EQ(why, c.why.empty() ? "untouched" : c.why);
  }
}

TEST(FileLimits, JoinedFile) {
  std::string why;
  EXPECT_TRUE(JoinedFileHolds({}, 32767, Pic(2), &why));
  EXPECT_FALSE(JoinedFileHolds({}, 32768, Pic(2), &why));
  EXPECT_EQ(why, "32768 bitmaps; a PIC holds at most 32767");
  const std::vector<RoadPlanes> pictures(65536, RoadPlanes{{1, 1}, {std::vector<uint8_t>(1)}});
  EXPECT_TRUE(JoinedFileHolds(std::span(pictures).first(65535), 65535, Mbm(16, false), &why));
  EXPECT_FALSE(JoinedFileHolds(pictures, 65536, Mbm(16, false), &why));
  EXPECT_EQ(why, "65536 bitmaps; an MBM holds at most 65535 here, within 4 GB");
}

}  // namespace
}  // namespace psion
