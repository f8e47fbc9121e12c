// PIC names as inkpack makes them, -o and -d, and the warning for a name
// the palmtop cannot take.
#include <filesystem>

#include "naming/palmtop_name.h"
#include "tests/inkroad/road_fixture.h"

namespace psion::testing {
namespace {

struct NameCase {
  const char* picture;
  const char* pic;
  const char* better;  // "" when the palmtop takes the name
};

class PicNames : public RoadTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PicNames, MadeAndWarned) {
  const NameCase& c = GetParam();
  Put(c.picture, EncodePng(Ramp(40, 20)));
  ASSERT_EQ(Run({"--", Path(c.picture)}), 0) << err_;
  EXPECT_EQ(ReadPic(Get(c.pic)).size(), 2u);
  if (*c.better == '\0') {
    EXPECT_EQ(err_, "");
  } else {
    EXPECT_EQ(err_, "inkroad: warning: " + Path(c.pic) +
                        ": the palmtop takes no such name (1 to 8 letters, digits or "
                        "!#$%&'()-@^_`{}~, then .PIC);"
                        " rename it " +
                        c.better + ", or give -o " + c.better + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Each, PicNames,
    ::testing::Values(NameCase{"photo.png", "PHOTO.PIC", ""}, NameCase{"a.b.png", "A.PIC", ""},
                      NameCase{"Cat", "CAT.PIC", ""}, NameCase{"12345678.jpg", "12345678.PIC", ""},
                      NameCase{"my rose.png", "MY ROSE.PIC", "MY_ROSE.PIC"},
                      NameCase{"a-very-long-file-name.png", "A-VERY-LONG-FILE-NAME.PIC",
                               "A-VERY-L.PIC"},
                      NameCase{"\xC3\xA9t\xC3\xA9.png", "\xC3\xA9T\xC3\xA9.PIC", "_T_.PIC"},
                      NameCase{"-dash.png", "-DASH.PIC", ""},
                      NameCase{"x+y.png", "X+Y.PIC", "X_Y.PIC"}));

TEST(PalmtopName, Rule) {
  for (const char* good :
       {"A.PIC", "ABCDEFGH.PIC", "A1_$~!#%.PIC", "(A)@^{}`.PIC", "cat.pic", "NOEXT"}) {
    EXPECT_TRUE(PalmtopTakes(good)) << good;
  }
  for (const char* bad :
       {".PIC", "ABCDEFGHI.PIC", "A B.PIC", "A.B.PIC", "A.PICS", "A+B.PIC", "A,B.PIC", "A=B.PIC",
        "A[1].PIC", "\xC3\xA9.PIC", "A;B.PIC", "A\"B.PIC", "A*.PIC", "A?.PIC"}) {
    EXPECT_FALSE(PalmtopTakes(bad)) << bad;
  }
  EXPECT_EQ(PalmtopNameFor(".PIC"), "PICTURE.PIC");
  EXPECT_EQ(PalmtopNameFor("a.b.pic"), "A_B.PIC");
}

TEST_F(RoadTest, OutputAndDirectory) {
  Put("photo.png", EncodePng(Ramp(40, 20)));
  ASSERT_EQ(Run({"-o", Path("ROSE.PIC"), Path("photo.png")}), 0) << err_;
  EXPECT_EQ(out_,
            Path("ROSE.PIC") + ": 320 x 160, black and gray, from " + Path("photo.png") + "\n");
  EXPECT_FALSE(std::filesystem::exists(Path("PHOTO.PIC")));
  // 40 x 20 fits 480 x 160 as 320 x 160.
  EXPECT_EQ(ReadPic(Get("ROSE.PIC"))[0].width, 320);
  std::filesystem::create_directory(Path("pics"));
  ASSERT_EQ(Run({"-d", Path("pics"), Path("photo.png")}), 0) << err_;
  EXPECT_EQ(Get("pics/PHOTO.PIC"), Get("ROSE.PIC"));
  EXPECT_EQ(Run({"-d", Path("none"), Path("photo.png")}), 2);
  EXPECT_EQ(err_, "inkroad: -d " + Path("none") + ": no such folder; no picture was read\n");
}

}  // namespace
}  // namespace psion::testing
