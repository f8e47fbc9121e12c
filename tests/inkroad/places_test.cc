// Where the PICs go: two pictures whose PICs are one file, by any spelling;
// the folder of -d, looked at before any picture is read; the PIC of -o -
// on standard output; and a PIC file given as a picture.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "format/byte_source.h"
#include "format/pic_check.h"
#include "tests/inkroad/road_fixture.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

// The second picture's name, and its PIC's, within the test's folder, where
// sub/ is a folder and here/ a link to the test's folder itself.
struct Spelling {
  const char* name;
  std::string picture;
  std::string pic;
};

class OnePicPlace : public RoadTest, public ::testing::WithParamInterface<Spelling> {};

TEST_P(OnePicPlace, TheFirstMadeTheSecondRefused) {
  const Spelling& c = GetParam();
  fs::create_directory(Path("sub"));
  fs::create_directory_symlink(folder_, Path("here"));
  Put("a.png", EncodePng(Ramp(50, 20)));      // fits as 400 x 160
  Put("a.jpg", EncodeJpeg(Ramp(30, 20, 3)));  // fits as 240 x 160
  ASSERT_EQ(Run({"-o", Path("ALONE.PIC"), Path("a.png")}), 0) << err_;
  EXPECT_EQ(Run({Path("a.png"), Path(c.picture)}), 1);
  EXPECT_EQ(out_, Path("A.PIC") + ": 400 x 160, black and gray, from " + Path("a.png") + "\n");
  EXPECT_EQ(err_, "inkroad: " + Path(c.picture) + ": its PIC, " + Path(c.pic) + ", is the PIC of " +
                      Path("a.png") + " too (as " + Path("A.PIC") +
                      "); give one of them -o or another folder\n");
  EXPECT_EQ(Get("A.PIC"), Get("ALONE.PIC"));
  EXPECT_EQ(ReadPic(Get("A.PIC")).at(0).width, 400);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"A.PIC", "ALONE.PIC", "a.jpg", "a.png", "here", "sub"}));
}

INSTANTIATE_TEST_SUITE_P(Spellings, OnePicPlace,
                         ::testing::Values(Spelling{"Dot", "./a.jpg", "./A.PIC"},
                                           Spelling{"UpAgain", "sub/../a.jpg", "sub/../A.PIC"},
                                           Spelling{"DoubleSlashes", "sub//..//a.jpg",
                                                    "sub//..//A.PIC"},
                                           Spelling{"LinkToTheFolder", "here/a.jpg", "here/A.PIC"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One name in two folders is two PICs.
TEST_F(RoadTest, OneNameInTwoFoldersIsTwoPics) {
  fs::create_directory(Path("sub"));
  Put("a.png", EncodePng(Ramp(50, 20)));
  Put("sub/a.jpg", EncodeJpeg(Ramp(30, 20, 3)));
  EXPECT_EQ(Run({"-j", "1", Path("a.png"), Path("sub/a.jpg")}), 0) << err_;
  EXPECT_EQ(ReadPic(Get("A.PIC")).at(0).width, 400);
  EXPECT_EQ(ReadPic(Get("sub/A.PIC")).at(0).width, 240);
}

struct FolderCase {
  const char* name;
  std::string folder;  // -d's, within the test's folder
  std::function<void(const std::string& folder)> setup;
  std::string said;
};

class UnfitFolder : public RoadTest, public ::testing::WithParamInterface<FolderCase> {};

// One line for the folder, and not one for each picture: not even the one
// that is no picture at all is read.
TEST_P(UnfitFolder, SaidOnceAndNothingRead) {
  const FolderCase& c = GetParam();
  c.setup(folder_);
  Put("a.png", EncodePng(Ramp(50, 20)));
  Put("bad.png", {'h', 'i', '\n'});
  Put("b.png", EncodePng(Ramp(50, 20)));
  const std::vector<std::string> before = Names();
  EXPECT_EQ(Run({"-d", Path(c.folder), Path("a.png"), Path("bad.png"), Path("b.png")}), 2);
  EXPECT_EQ(err_, "inkroad: -d " + Path(c.folder) + ": " + c.said + "; no picture was read\n");
  EXPECT_EQ(out_, "");
  EXPECT_EQ(Names(), before);
}

INSTANTIATE_TEST_SUITE_P(Each, UnfitFolder,
                         ::testing::Values(FolderCase{"Missing", "nosuchdir",
                                                      [](const std::string&) {}, "no such folder"},
                                           FolderCase{"AFile", "pics",
                                                      [](const std::string& folder) {
                                                        WriteBytes(folder + "/pics", {'x'});
                                                      },
                                                      "not a folder"},
                                           FolderCase{"BelowAFile", "pics/new",
                                                      [](const std::string& folder) {
                                                        WriteBytes(folder + "/pics", {'x'});
                                                      },
                                                      "cannot be looked at: Not a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that the user may not write: in a child that is not root.
TEST_F(RoadTest, ReadOnlyFolderSaidOnce) {
  fs::create_directory(Path("pics"));
  Put("a.png", EncodePng(Ramp(50, 20)));
  Put("b.png", EncodePng(Ramp(50, 20)));
  chmod(folder_.c_str(), 0777);
  chmod(Path("a.png").c_str(), 0644);
  chmod(Path("b.png").c_str(), 0644);
  chmod(Path("pics").c_str(), 0555);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    const int status = Run({"-d", Path("pics"), Path("a.png"), Path("b.png")});
    const std::string want = "inkroad: -d " + Path("pics") +
                             ": cannot be written: permission denied; no picture was read\n";
    if (status != 2 || err_ != want)
      std::fprintf(stderr, "status %d, said:\n%s", status, err_.c_str());
    _exit(status == 2 && err_ == want ? 0 : 91);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::is_empty(Path("pics")));
}

// -o - gives standard output the very PIC that -o FILE writes, and nothing
// else goes there; no file named "-" is made.
TEST_F(RoadTest, PicToStandardOutput) {
  Put("a.png", EncodePng(Ramp(50, 20)));
  ASSERT_EQ(Run({"--dither", "-o", Path("A.PIC"), Path("a.png")}), 0) << err_;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--dither", "-o", "-", Path("a.png")},
        std::vector<std::string>{"--output=-", "--dither", Path("a.png")}}) {
    ASSERT_EQ(Run(arguments), 0) << err_;
    EXPECT_EQ(pic_out_, Get("A.PIC"));
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, "");
  }
  MemorySource source(pic_out_);
  const PicCheck check = CheckPicFile(source);
  EXPECT_TRUE(check.Sound());
  EXPECT_EQ(check.bitmaps.size(), 2u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.PIC", "a.png"}));
}

// A PIC file given as a picture is named as one, by its first bytes and
// whatever its PIC's name would be, and stays as it was.
TEST_F(RoadTest, APicFileIsForInkpeek) {
  fs::create_directory(Path("out"));
  Put("w.png", EncodePng(Ramp(50, 20)));
  ASSERT_EQ(Run({"-o", Path("WARDRND.PIC"), Path("w.png")}), 0) << err_;
  const std::vector<uint8_t> pic = Get("WARDRND.PIC");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{Path("WARDRND.PIC")},
        std::vector<std::string>{"-d", Path("out"), Path("WARDRND.PIC")},
        std::vector<std::string>{"-o", "-", Path("WARDRND.PIC")}}) {
    EXPECT_EQ(Run(arguments), 1);
    EXPECT_EQ(err_,
              "inkroad: " + Path("WARDRND.PIC") + ": is a PIC file already; inkpeek reads it\n");
    EXPECT_EQ(out_, "");
    EXPECT_TRUE(pic_out_.empty());
  }
  EXPECT_EQ(Get("WARDRND.PIC"), pic);
  EXPECT_TRUE(fs::is_empty(Path("out")));
}

}  // namespace
}  // namespace psion::testing
