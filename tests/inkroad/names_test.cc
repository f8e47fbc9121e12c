// PIC names as inkpack makes them, -o and -d, and the warning for a name
// the palmtop cannot take.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

// Following the suggestions never overwrites a file on the palmtop: each
// is free in the run and beside the PIC, numbered when the plain one is
// taken, the number cut into the name's eight.
TEST(PalmtopName, UntakenNumbersFromOne) {
  const std::set<std::string> taken = {"CHATGPT_.PIC", "CHATGPT1.PIC", "SUPPRESS.PIC"};
  const auto is_taken = [&](const std::string& name) { return taken.contains(name); };
  EXPECT_EQ(UntakenPalmtopName("my rose.PIC", is_taken), "MY_ROSE.PIC");
  EXPECT_EQ(UntakenPalmtopName("ChatGPT Image 1.PIC", is_taken), "CHATGPT2.PIC");
  EXPECT_EQ(UntakenPalmtopName("suppressed-a.PIC", is_taken), "SUPPRES1.PIC");
  std::set<std::string> many;
  for (int i = 1; i <= 9; ++i) many.insert("A_B" + std::to_string(i) + ".PIC");
  many.insert("A_B.PIC");
  EXPECT_EQ(UntakenPalmtopName("a b.pic", [&](const std::string& n) { return many.contains(n); }),
            "A_B10.PIC");
  const std::set<std::string> long_run = {
      "ABCDEFGH.PIC", "ABCDEFG1.PIC", "ABCDEFG2.PIC", "ABCDEFG3.PIC", "ABCDEFG4.PIC",
      "ABCDEFG5.PIC", "ABCDEFG6.PIC", "ABCDEFG7.PIC", "ABCDEFG8.PIC", "ABCDEFG9.PIC"};
  EXPECT_EQ(UntakenPalmtopName("abcdefghij.pic",
                               [&](const std::string& n) { return long_run.contains(n); }),
            "ABCDEF10.PIC");
}

TEST_F(RoadTest, SuggestionsUniqueInARunAndBesideThePics) {
  Put("CHATGPT_.PIC", {'o', 'l', 'd'});  // on its way to the palmtop already
  std::vector<std::string> arguments;
  for (int i = 1; i <= 3; ++i) {
    const std::string picture = "ChatGPT Image " + std::to_string(i) + ".png";
    Put(picture, EncodePng(Ramp(40, 20)));
    arguments.push_back(Path(picture));
  }
  ASSERT_EQ(Run(arguments, 1), 0) << err_;
  std::vector<std::string> suggested;
  for (size_t at = err_.find("rename it "); at != std::string::npos;
       at = err_.find("rename it ", at + 1)) {
    suggested.push_back(err_.substr(at + 10, err_.find_first_of(" \n", at + 10) - at - 10));
  }
  EXPECT_EQ(suggested, (std::vector<std::string>{"CHATGPT1.PIC", "CHATGPT2.PIC", "CHATGPT3.PIC"}))
      << err_;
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
