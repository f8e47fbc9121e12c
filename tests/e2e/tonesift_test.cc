// The slicer on a terminal, for what only a terminal or the real program
// shows (the closing key, names from another working folder, a symbolic
// link to the input, the error stop's exit), and the road of one picture
// from a gray-scale image through both tools. The dialogue's texts and the
// planes' bytes are the in-process tests' (tests/tonesift/slicer_test.cc).
#include <regex>

#include "format/pic_layout.h"
#include "tests/support/prompts.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

const std::string kFinish = Lines({" >>> Press any key to finish."});

// Holds its own closing line, so the help test compares it alone, whereas the refusals below
// append kFinish.
const std::string kHelpScreen = Lines({
    "",
    " --- Tonesift",
    "      ",
    "     Tonesift converts an image in the RAW format, i.e. one of ",
    "     which each byte represents one gray-scale pixel, no header,",
    "     into two files, one for the black-and-white image plane, ",
    "     the other for the gray-and-white image  plane. These files",
    "     may eg serve as inputs for INKPACK.EXE which produces an",
    "     image in the .PIC format readable by the software of the",
    "     palmtop computer PSION 3C.",
    "      ",
    "     Format:        > Tonesift input_file",
    "      ",
    "     The two output files will have the same file name as the",
    "     input file but the extensions .BLK and .GRY.  Note that",
    "     pixel values above the upper threshold are mapped into 1 ",
    "     in the black file, values between lower threshold and upper",
    "     threshold are mapped into 1 of the gray file and pixels",
    "     below the lower level are set to zero in both output files.",
    " >>> Press any key to finish.",
});

class Tonesift : public ToolTest {};

TEST_F(Tonesift, WithoutArgumentShowsHelp) {
  EXPECT_EQ(Converse(kTonesift, {}, {}), 0);
  EXPECT_EQ(screen_, kHelpScreen);
}

TEST_F(Tonesift, NamesThePlanesAfterTheInput) {
  struct Case {
    std::string typed;  // from the folder "work"
    std::string shown_in;
    std::string shown_planes;
    std::string black;  // created, from the test's folder
  };
  // The plane's name is cut at the first dot of the last path part: a.b.raw gives A.BLK, while the
  // dot in ../my.pics stays. Folders are shown in capitals but keep their case on disk, so
  // PICS/PHOTO.BLK on the screen is work/pics/PHOTO.BLK.
  const Case cases[] = {
      {"photo.raw", "PHOTO.RAW", "PHOTO.BLK and PHOTO.GRY", "work/PHOTO.BLK"},
      {"photo", "PHOTO", "PHOTO.BLK and PHOTO.GRY", "work/PHOTO.BLK"},
      {"a.b.raw", "A.B.RAW", "A.BLK and A.GRY", "work/A.BLK"},
      {"photo.pics", "PHOTO.PICS", "PHOTO.BLK and PHOTO.GRY", "work/PHOTO.BLK"},
      {"pics/photo.raw", "PICS/PHOTO.RAW", "PICS/PHOTO.BLK and PICS/PHOTO.GRY",
       "work/pics/PHOTO.BLK"},
      {"../my.pics/a.b.raw", "../MY.PICS/A.B.RAW", "../MY.PICS/A.BLK and ../MY.PICS/A.GRY",
       "my.pics/A.BLK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Three cases write work/PHOTO.BLK, so planes left by an earlier case could pass for this
    // one's.
    std::filesystem::remove_all(folder_ / "work");
    std::filesystem::remove_all(folder_ / "my.pics");
    Put("work/" + c.typed, Bytes({10, 200}));
    SessionOptions options;
    options.folder = (folder_ / "work").string();
    // Converse has no way to pass a folder, so the dialogue is played by hand here to run the
    // program inside work.
    auto session = Start(kTonesift, {c.typed}, options);
    ASSERT_TRUE(session->Expect(kLower));
    session->Type("100\r");
    ASSERT_TRUE(session->Expect(UpperPrompt(100)));
    session->Type("150\r");
    ASSERT_TRUE(session->Expect("finish.\r\n"));
    session->Type("k");
    EXPECT_EQ(session->Finish(), 0);
    EXPECT_NE(session->screen().find(Lines({" --- Input file is:  " + c.shown_in,
                                            " --- Output files are: " + c.shown_planes})),
              std::string::npos)
        << session->screen();
    // With thresholds 100 and 150 the black plane turns 10 into 0 and 200 into 1.
    EXPECT_EQ(Get(c.black), Bytes({0, 1}));
    const std::string gray = c.black.substr(0, c.black.size() - 3) + "GRY";
    EXPECT_EQ(Get(gray), Bytes({1, 1}));
  }
}

TEST_F(Tonesift, RefusesMissingPicAndOwnPlaneInputs) {
  struct Case {
    std::string typed;
    std::string shown;
    std::string message;
  };
  // Only missing.raw is never created; the others exist, so their refusal comes from the name or
  // the link and not from absence.
  const Case cases[] = {
      {"missing.raw", "MISSING.RAW", " ### File MISSING.RAW not found."},
      {"photo.pic", "PHOTO.PIC", " ### Change extension of input file name!"},
      {"PHOTO.BLK", "PHOTO.BLK", " ### Change extension of input file name!"},
      {"PHOTO.GRY", "PHOTO.GRY", " ### Change extension of input file name!"},
      {"self.raw", "SELF.RAW", " ### Change extension of input file name!"},
  };
  Put("photo.pic", "p");
  Put("PHOTO.BLK", "b");
  Put("PHOTO.GRY", "g");
  Put("self.raw", "s");
  // The gray plane of self.raw would be SELF.GRY, which leads back to the input: opening it for
  // writing would empty the picture being read.
  std::filesystem::create_symlink("self.raw", Path("SELF.GRY"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Converse(kTonesift, {c.typed}, {}), 0);
    EXPECT_EQ(screen_,
              Lines({"", " --- Tonesift", " --- Input file is:  " + c.shown, c.message}) + kFinish);
  }
  EXPECT_EQ(Get("photo.pic"), "p");
  EXPECT_EQ(Get("PHOTO.BLK"), "b");
  EXPECT_EQ(Get("PHOTO.GRY"), "g");
  EXPECT_EQ(Get("self.raw"), "s");
  EXPECT_FALSE(Exists("SELF.BLK"));
}

TEST_F(Tonesift, NoWholeNumberIsAnErrorStop) {
  Put("photo.raw", "x");
  // Start instead of Converse, which would wait for the closing line that this stop does not
  // print.
  auto session = Start(kTonesift, {"photo.raw"});
  ASSERT_TRUE(session->Expect(kLower));
  session->Type("1.5\r");
  EXPECT_EQ(session->Finish(), 106);
  // Only the shape of the address is checked. The end anchor rules out a closing line after the
  // error.
  EXPECT_TRUE(std::regex_search(
      session->screen(),
      std::regex("1\\.5\r\nRuntime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$")));
  EXPECT_TRUE(session->ModeRestored());
}

// A gray-scale picture is sliced, its planes joined with cat, and the joined
// file packed into a PIC file of two bitmaps: one per plane.
TEST_F(Tonesift, RoadOfOnePicture) {
  // Values run from 0 to 3 * 64 + 15 * 4 = 252 in steps of 4, each once, so both thresholds typed
  // below, 60 and 180, occur as pixels.
  std::string photo;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 16; ++column)
      photo.push_back(static_cast<char>(row * 64 + column * 4));
  }
  Put("photo.raw", photo);
  ASSERT_EQ(Converse(kTonesift, {"photo.raw"}, {{kLower, "60\r"}, {UpperPrompt(60), "180\r"}}), 0);
  // The order decides the bitmaps: black comes first and is plane 0 of the check below, gray is
  // plane 1.
  ASSERT_EQ(
      std::system(("cat " + Path("PHOTO.BLK") + " " + Path("PHOTO.GRY") + " > " + Path("photo.all"))
                      .c_str()),
      0);
  ASSERT_EQ(Converse(kInkpack, {"photo.all"},
                     {{"input: ", "2\r"}, {"[Y/N]:  ", "n"}, {"input files: ", "4\r"}}),
            0);
  const std::string pic = Get("PHOTO.PIC");
  // Each bitmap takes 4 rows of 16 pixels at 2 bytes a row, 8 bytes, so the file has 48 in all. A
  // wrong size stops the test before the loops index into it.
  ASSERT_EQ(pic.size(), 8u + 24u + 2u * 8u);
  // Row r of a plane is black where the plane's byte is 0: bit k of the row's
  // two bytes is pixel k.
  const std::string black_plane = Get("PHOTO.BLK");
  const std::string gray_plane = Get("PHOTO.GRY");
  for (int plane = 0; plane < 2; ++plane) {
    const std::string& bytes = plane == 0 ? black_plane : gray_plane;
    for (int row = 0; row < 4; ++row) {
      const size_t at = DataAreaAt(2) + size_t{8} * plane + size_t{2} * row;
      // The low byte comes first and holds pixels 0 to 7: bytes 0x01 0x80 give 0x8001, pixels 0
      // and 15 black. The casts keep a negative char from spreading its sign over the upper bits.
      const unsigned bits = static_cast<uint8_t>(pic[at]) | static_cast<uint8_t>(pic[at + 1]) << 8;
      for (int k = 0; k < 16; ++k) {
        // The planes as written are the reference, so this checks the packing and not the slicing.
        EXPECT_EQ((bits >> k) & 1, bytes[row * 16 + k] == 0 ? 1u : 0u)
            << "plane " << plane << " row " << row << " pixel " << k;
      }
    }
  }
}

}  // namespace
}  // namespace psion::testing
