// Each failing picture is named with its reason, the others are still
// made, and nothing is left behind: no temporary, no cut PIC, an older PIC
// as it was.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "tests/inkroad/newer_kinds.h"
#include "tests/inkroad/road_fixture.h"

namespace psion::testing {
namespace {

const std::vector<uint8_t> kOlder = {'o', 'l', 'd', 'e', 'r'};
// A PIC file of no bitmap: its header alone.
const std::vector<uint8_t> kEmptyPic = {'P', 'I', 'C', 0xDC, '0', '0', 0, 0};

struct ErrorCase {
  const char* name;
  std::function<void(RoadTest&)> setup;  // makes the picture "in.png" or what stands for it
  std::vector<std::string> options;
  std::string said;  // in the message after "inkroad: .../in.png: "
};

class Errors : public RoadTest, public ::testing::WithParamInterface<ErrorCase> {
 public:
  using RoadTest::Path;
  using RoadTest::Put;
};

TEST_P(Errors, NamedAndNothingLeft) {
  const ErrorCase& c = GetParam();
  c.setup(*this);
  if (!std::filesystem::exists(Path("IN.PIC"))) Put("IN.PIC", kOlder);
  Put("good.png", EncodePng(Ramp(50, 20)));
  const std::vector<std::string> before = Names();
  std::vector<std::string> arguments = c.options;
  arguments.insert(arguments.end(), {Path("in.png"), Path("good.png")});
  EXPECT_EQ(Run(arguments), 1);
  const std::string said = c.said.starts_with("IN.PIC") ? Path(c.said) : c.said;
  EXPECT_EQ(err_, "inkroad: " + Path("in.png") + ": " + said + "\n");
  // The good picture is made, and nothing else is new or changed.
  std::vector<std::string> after = Names();
  std::erase(after, "GOOD.PIC");
  EXPECT_EQ(after, before);
  EXPECT_EQ(ReadPic(Get("GOOD.PIC")).size(), 2u);
  if (!std::filesystem::is_symlink(Path("IN.PIC")) &&
      std::filesystem::is_regular_file(Path("IN.PIC"))) {
    EXPECT_EQ(Get("IN.PIC"), kOlder);
  }
}

void Missing(RoadTest&) {}

INSTANTIATE_TEST_SUITE_P(
    Each, Errors,
    ::testing::Values(
        ErrorCase{"Missing", Missing, {}, "no such file"},
        ErrorCase{"Folder",
                  [](RoadTest& t) {
                    std::filesystem::create_directory(static_cast<Errors&>(t).Path("in.png"));
                  },
                  {},
                  "a folder, not a picture"},
        ErrorCase{"Text",
                  [](RoadTest& t) {
                    static_cast<Errors&>(t).Put("in.png", {'h', 'i', '\n'});
                  },
                  {},
                  "not a PNG, JPEG, GIF, BMP, TIFF, WebP, HEIC or netpbm picture"},
        ErrorCase{"CutPng",
                  [](RoadTest& t) {
                    std::vector<uint8_t> png = EncodePng(Ramp(200, 100));
                    png.resize(png.size() / 2);
                    static_cast<Errors&>(t).Put("in.png", png);
                  },
                  {},
                  "damaged PNG: the PNG is cut short"},
        ErrorCase{"CutJpeg",
                  [](RoadTest& t) {
                    std::vector<uint8_t> jpeg = EncodeJpeg(Ramp(200, 100, 3));
                    jpeg.resize(jpeg.size() / 2);
                    static_cast<Errors&>(t).Put("in.png", jpeg);
                  },
                  {},
                  "damaged JPEG: Premature end of JPEG file"},
        ErrorCase{
            "OverMaxPixels",
            [](RoadTest& t) { static_cast<Errors&>(t).Put("in.png", EncodePng(Ramp(100, 100))); },
            {"--max-pixels", "9999"},
            "is 100 x 100, 10000 pixels, over --max-pixels 9999 (give a larger --max-pixels to "
            "take it)"},
        // 100 x 100 in 4:2:0: (14 x 14 + 2 x 7 x 7) blocks of 128 bytes.
        ErrorCase{"ProgressiveOverMaxPixels",
                  [](RoadTest& t) {
                    static_cast<Errors&>(t).Put("in.png", EncodeProgressiveJpeg(Ramp(100, 100, 3)));
                  },
                  {"--max-pixels", "37631"},
                  "is 100 x 100, a JPEG of several scans (progressive), decoded whole in 37632 "
                  "bytes, over --max-pixels 37631 at a byte a pixel (give a larger --max-pixels "
                  "to take it)"},
        // Decoded whole as RGBA, and lossless as ARGB before: 8 bytes a pixel.
        ErrorCase{"WebpOverMaxPixels",
                  [](RoadTest& t) {
                    static_cast<Errors&>(t).Put("in.png", EncodeWebp(Ramp(100, 100, 3)));
                  },
                  {"--max-pixels", "79999"},
                  "is 100 x 100, a WebP decoded whole in 80000 bytes, over --max-pixels 79999 at "
                  "a byte a pixel (give a larger --max-pixels to take it)"},
        // Refused from its header, before the cut is met.
        ErrorCase{"CutProgressiveOverMaxPixels",
                  [](RoadTest& t) {
                    std::vector<uint8_t> jpeg = EncodeProgressiveJpeg(Ramp(100, 100, 3));
                    jpeg.resize(jpeg.size() / 2);
                    static_cast<Errors&>(t).Put("in.png", jpeg);
                  },
                  {"--max-pixels", "37631"},
                  "is 100 x 100, a JPEG of several scans (progressive), decoded whole in 37632 "
                  "bytes, over --max-pixels 37631 at a byte a pixel (give a larger --max-pixels "
                  "to take it)"},
        ErrorCase{"CutProgressiveJpeg",
                  [](RoadTest& t) {
                    std::vector<uint8_t> jpeg = EncodeProgressiveJpeg(Ramp(100, 100, 3));
                    jpeg.resize(jpeg.size() / 2);
                    static_cast<Errors&>(t).Put("in.png", jpeg);
                  },
                  {"--max-pixels", "37632"},
                  "damaged JPEG: Premature end of JPEG file"},
        ErrorCase{
            "TooLargeForPic",
            [](RoadTest& t) { static_cast<Errors&>(t).Put("in.png", EncodePng(Ramp(1024, 512))); },
            {"--keep"},
            "is 1024 x 512, 65536 bytes a bitmap; a PIC bitmap holds at most 65535 and 32767 rows "
            "or "
            "columns (try --size, such as --size 480x160)"},
        ErrorCase{"FolderInTheWay",
                  [](RoadTest& t) {
                    auto& e = static_cast<Errors&>(t);
                    e.Put("in.png", EncodePng(Ramp(50, 20)));
                    std::filesystem::create_directory(e.Path("IN.PIC"));
                  },
                  {},
                  "IN.PIC is in the way: a folder, or not a file; nothing was written"},
        ErrorCase{"ItsOwnPic",
                  [](RoadTest& t) {
                    auto& e = static_cast<Errors&>(t);
                    e.Put("in.png", EncodePng(Ramp(50, 20)));
                    std::filesystem::create_symlink("in.png", e.Path("IN.PIC"));
                  },
                  {},
                  "would be overwritten by its own PIC file"},
        ErrorCase{"APicFile",
                  [](RoadTest& t) { static_cast<Errors&>(t).Put("in.png", kEmptyPic); },
                  {},
                  "is a PIC file already; inkpeek reads it"},
        ErrorCase{"ItsOwnPicAPicFile",
                  [](RoadTest& t) {
                    auto& e = static_cast<Errors&>(t);
                    e.Put("in.png", kEmptyPic);
                    std::filesystem::create_symlink("in.png", e.Path("IN.PIC"));
                  },
                  {},
                  "is a PIC file already; inkpeek reads it"}),
    [](const auto& info) { return std::string(info.param.name); });

// A huge picture is refused from its header: a 30000 x 30000 PNG whose
// pixels are never there costs nothing.
TEST_F(RoadTest, HugePictureRefusedFromItsHeader) {
  std::vector<uint8_t> png = EncodePng(Ramp(8, 8));
  // IHDR's width and height, big-endian, at 16 and 20.
  for (const size_t at : {16u, 20u}) {
    png[at] = 0;
    png[at + 1] = 0;
    png[at + 2] = 0x75;
    png[at + 3] = 0x30;
  }
  Put("huge.png", png);
  EXPECT_EQ(Run({"--keep", Path("huge.png")}), 1);
  EXPECT_NE(err_.find("is 30000 x 30000, 900000000 pixels, over --max-pixels 200000000"),
            std::string::npos)
      << err_;
  EXPECT_EQ(Run({"--keep", "--max-pixels", "1000000000", Path("huge.png")}), 1);
  EXPECT_NE(err_.find("a PIC bitmap holds at most 65535"), std::string::npos) << err_;
}

// A progressive JPEG within the limit, its coefficients' bytes exactly,
// is taken, and gives the PIC of the baseline JPEG of the same pixels: its
// scans carry the same coefficients.
TEST_F(RoadTest, ProgressiveJpegAtTheLimit) {
  Put("baseline.jpg", EncodeJpeg(Ramp(100, 100, 3)));
  Put("progressive.jpg", EncodeProgressiveJpeg(Ramp(100, 100, 3)));
  ASSERT_EQ(Run({"--keep", "--max-pixels", "37632", Path("baseline.jpg"), Path("progressive.jpg")}),
            0)
      << err_;
  EXPECT_EQ(ReadPic(Get("PROGRESSIVE.PIC")).size(), 2u);
  EXPECT_EQ(Get("PROGRESSIVE.PIC"), Get("BASELINE.PIC"));
}

// Two pictures with one PIC name: the second is refused, the first made.
TEST_F(RoadTest, OnePicNameForTwoPictures) {
  Put("cat.png", EncodePng(Ramp(50, 20)));
  Put("Cat.gif", EncodeGif(Ramp(50, 20)));
  EXPECT_EQ(Run({Path("cat.png"), Path("Cat.gif")}), 1);
  EXPECT_EQ(err_, "inkroad: " + Path("Cat.gif") + ": its PIC, " + Path("CAT.PIC") +
                      ", is the PIC of " + Path("cat.png") +
                      " too; give one of them -o or another folder\n");
  EXPECT_EQ(ReadPic(Get("CAT.PIC")).size(), 2u);
}

// A PIC name that is another picture of the run: that picture is kept.
TEST_F(RoadTest, NoPicOverAnotherPicture) {
  Put("a.png", EncodePng(Ramp(50, 20)));
  Put("A.PIC", EncodeGif(Ramp(30, 20)));  // a picture, whatever its name
  const std::vector<uint8_t> gif = Get("A.PIC");
  // One at a time, so that the two lines come in the pictures' order.
  EXPECT_EQ(Run({"-j", "1", Path("a.png"), Path("A.PIC")}), 1);
  // The GIF's own PIC would be itself, and is a.png's too.
  EXPECT_EQ(err_, "inkroad: " + Path("a.png") + ": its PIC, " + Path("A.PIC") +
                      ", is the picture " + Path("A.PIC") + "; nothing was written\ninkroad: " +
                      Path("A.PIC") + ": its PIC, " + Path("A.PIC") + ", is the PIC of " +
                      Path("a.png") + " too; give one of them -o or another folder\n");
  EXPECT_EQ(Get("A.PIC"), gif);
}

// As a user who is not root: a picture that may not be read is named, a
// read-only PIC is refused as inkpack refuses it, and a PIC that the disk
// cannot hold (a file size limit stands in for a full disk) leaves no
// temporary and the older PIC as it was. In a child, which drops root first.
TEST_F(RoadTest, ReadOnlyPicAndFullDisk) {
  Put("in.png", EncodePng(Ramp(480, 160)));
  Put("IN.PIC", kOlder);
  Put("big.png", EncodePng(Ramp(480, 160)));
  Put("BIG.PIC", kOlder);
  Put("locked.png", EncodePng(Ramp(10, 10)));
  chmod(Path("IN.PIC").c_str(), 0444);
  chmod(folder_.c_str(), 0777);
  for (const std::string& name : Names())
    chmod(Path(name).c_str(), name == "IN.PIC" ? 0444 : name == "locked.png" ? 0 : 0666);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int status = Run({"-j", "1", Path("locked.png"), Path("in.png"), Path("big.png")});
    const std::string want =
        "inkroad: " + Path("locked.png") + ": cannot be read: Permission denied\n" +
        "inkroad: " + Path("in.png") + ": " + Path("IN.PIC") +
        " is read-only and stays as it is (as inkpack refuses it: access denied)\n" +
        "inkroad: " + Path("big.png") + ": cannot write " + Path("BIG.PIC") + ": File too large\n";
    if (status != 1 || err_ != want)
      std::fprintf(stderr, "status %d, said:\n%s", status, err_.c_str());
    _exit(status == 1 && err_ == want ? 0 : 91);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"BIG.PIC", "IN.PIC", "big.png", "in.png", "locked.png"}));
  EXPECT_EQ(Get("IN.PIC"), kOlder);
  EXPECT_EQ(Get("BIG.PIC"), kOlder);
  struct stat info = {};
  stat(Path("IN.PIC").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
}

}  // namespace
}  // namespace psion::testing
