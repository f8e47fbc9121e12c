// The PIC inside a Series 3 program file, read as any PIC file: the
// listing line by line, its faults and their status, the pictures written
// pixel by pixel and drawn, and a file that holds no PIC. The program files
// are built from the published layout around PIC fixtures and the real
// icon of a Series 3a application (tests/data/README.md names its origin);
// no real OPA or APP file was at hand.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "format/unpack_row.h"
#include "inkpeek/run.h"
#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/inkpeek/png_reader.h"
#include "tests/support/pic_fixture.h"
#include "tests/support/program_fixture.h"

namespace psion::testing {
namespace {

std::vector<uint8_t> RealIcon() {
  std::ifstream in(PSION_TEST_DATA "/WARDRND.PIC", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Diagonal(int x, int y) { return (x + 2 * y) % 5 == 0; }
bool Band(int x, int) { return x % 7 < 3; }

const FixtureBitmap kBlackPlane = MakeBitmap(9, 3, Diagonal);
const FixtureBitmap kGrayPlane = MakeBitmap(9, 3, Band);

// Two bitmaps of 9 x 3: 32 bytes of header and table, then 6 bytes of data
// each, at 32 and 38.
std::vector<uint8_t> TwoPlanes() { return BuildPic({kBlackPlane, kGrayPlane}); }

const std::vector<uint8_t> kResource(40, 0x5A);

// `text` without its first line.
std::string AfterFirstLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

class ProgramFile : public InkpeekTest {};

TEST_F(ProgramFile, TheIconIsListedAsItsPicFileIs) {
  const std::vector<uint8_t> icon = RealIcon();
  ASSERT_EQ(icon.size(), 608u);
  const ProgramFixture opa = BuildOplObject({OpaInfo("WARDRND.OPA"), icon});
  Put("WARDRND.PIC", icon);
  Put("GAME.OPA", opa.bytes);
  const RunResult alone = Run({"WARDRND.PIC"});
  const RunResult within = Run({"GAME.OPA"});
  EXPECT_EQ(within.status, kSound);
  EXPECT_EQ(within.err, "");
  EXPECT_EQ(FirstLine(within.out), "GAME.OPA: an OPL application, its icon a PIC of 2 bitmaps at " +
                                       std::to_string(opa.file_at[1]) + " (608 bytes)\n");
  // The bitmaps' offsets and data count from the PIC's own start.
  EXPECT_EQ(AfterFirstLine(within.out), AfterFirstLine(alone.out));
  EXPECT_EQ(alone.status, kSound);
}

TEST_F(ProgramFile, FirstLines) {
  struct Case {
    const char* what;
    ProgramFixture file;
    size_t pic;
    std::string line;  // after "FILE: ", before " at N (44 bytes)"
  };
  const Case cases[] = {
      {"application", BuildOplObject({TwoPlanes(), OpaInfo("GAME.OPA")}), 0,
       "an OPL application, its icon a PIC of 2 bitmaps"},
      {"image", BuildProgramImage({kResource, TwoPlanes()}), 1,
       "a program image, its included file 2 a PIC of 2 bitmaps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("GAME.APP", c.file.bytes);
    const RunResult run = Run({"GAME.APP"});
    EXPECT_EQ(run.status, kSound);
    EXPECT_EQ(FirstLine(run.out), "GAME.APP: " + c.line + " at " +
                                      std::to_string(c.file.file_at[c.pic]) + " (44 bytes)\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(ProgramFile, OneThatHoldsNoPicSaysSo) {
  std::vector<uint8_t> broken = BuildOplObject({OpaInfo("GAME.OPA")}).bytes;
  Put16(broken, broken.size() - 36 - 12 - 11 - 2, 50);  // the information file's length
  const std::vector<uint8_t> opa = BuildOplObject({OpaInfo("GAME.OPA"), TwoPlanes()}).bytes;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"module", BuildOplObject({}).bytes, kNotDone, "an OPL module: no PIC"},
      {"application", BuildOplObject({OpaInfo("GAME.OPA")}).bytes, kNotDone,
       "an OPL application: none of its 1 embedded file is a PIC"},
      {"image", BuildProgramImage({kResource, kResource}).bytes, kNotDone,
       "a program image: none of its 2 included files is a PIC"},
      {"empty image", BuildProgramImage({}).bytes, kNotDone,
       "a program image, with no included file: no PIC"},
      {"cut in the header", std::vector<uint8_t>(opa.begin(), opa.begin() + 20), kFaults,
       "an OPL object file, cut short at 20 bytes before any PIC (21 needed at least)"},
      {"cut before the icon", std::vector<uint8_t>(opa.begin(), opa.begin() + 60), kFaults,
       "an OPL application, cut short at 60 bytes before any PIC (74 needed at least)"},
      {"broken", broken, kFaults,
       "an OPL application: its embedded files run past its second header at " +
           std::to_string(broken.size() - 12 - 11) + ", before any PIC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("GAME.OPO", c.file);
    const RunResult run = Run({"GAME.OPO"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "inkpeek: GAME.OPO: " + c.message + "\n");
    // Nothing to write: the job is not done, whatever the file's state.
    const RunResult write = Run({"GAME.OPO", "x.png"});
    EXPECT_EQ(write.status, kNotDone);
    EXPECT_EQ(write.err, run.err);
    EXPECT_EQ(Listing(), std::vector<std::string>{"GAME.OPO"});
  }
}

TEST_F(ProgramFile, AnIconCutByTheFileIsAFaultAtItsBitmap) {
  const ProgramFixture opa = BuildOplObject({TwoPlanes(), OpaInfo("GAME.OPA")});
  const size_t at = opa.file_at[0];
  // 40 of the icon's 44 bytes: bitmap 2's data, at 38, loses 4 of its 6.
  Put("GAME.OPA", std::vector<uint8_t>(opa.bytes.begin(), opa.bytes.begin() + at + 40));
  const RunResult run = Run({"GAME.OPA"});
  EXPECT_EQ(run.status, kFaults);
  EXPECT_EQ(
      run.out,
      "GAME.OPA: an OPL application, its icon a PIC of 2 bitmaps at " + std::to_string(at) +
          " (44 bytes, 40 of them in the file)\n"
          "bitmap 1: 9 x 3, size 6, offset 12: data at 32 (6 bytes), crc 0xA9F5 matches\n"
          "bitmap 2: 9 x 3, size 6, offset 6: data at 38 (6 bytes), partly outside the "
          "file, crc 0x9F3B not checked\n"
          "picture 1: bitmaps 1 and 2, 9 x 3, three tones, its data is not all in the file\n");
  EXPECT_EQ(run.err, "inkpeek: GAME.OPA: bitmap 2: its data lies partly outside the file\n");
}

// The picture's pixels by the rule: black where the black plane is, gray
// where only the gray plane is, white elsewhere.
std::vector<uint8_t> Expected(const FixtureBitmap& black, const FixtureBitmap& gray) {
  std::vector<uint8_t> pixels;
  for (size_t i = 0; i < black.pixels.size(); ++i) {
    pixels.push_back(black.pixels[i] == 0 ? kBlack : gray.pixels[i] == 0 ? kGray : kWhite);
  }
  return pixels;
}

TEST_F(ProgramFile, TheIconIsWrittenPixelByPixel) {
  Put("GAME.APP", BuildProgramImage({kResource, TwoPlanes(), kResource}).bytes);
  const RunResult run = Run({"GAME.APP", "game.png"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out, "game.png: bitmaps 1 and 2\n");
  const PngPicture png = ReadPng("game.png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 9u);
  EXPECT_EQ(png.height, 3u);
  EXPECT_EQ(png.gray, Expected(kBlackPlane, kGrayPlane));

  // The real icon, as its own PIC file gives it.
  Put("WARDRND.PIC", RealIcon());
  Put("GAME.OPA", BuildOplObject({RealIcon(), OpaInfo("WARDRND.OPA")}).bytes);
  ASSERT_EQ(Run({"WARDRND.PIC", "alone.png"}).status, kSound);
  ASSERT_EQ(Run({"GAME.OPA", "within.png"}).status, kSound);
  const PngPicture alone = ReadPng("alone.png");
  const PngPicture within = ReadPng("within.png");
  ASSERT_TRUE(alone.ok && within.ok);
  EXPECT_EQ(within.width, 48u);
  EXPECT_EQ(within.height, 48u);
  EXPECT_EQ(within.gray, alone.gray);
}

TEST_F(ProgramFile, TheIconIsDrawn) {
  Put("WARDRND.PIC", RealIcon());
  Put("GAME.OPA", BuildOplObject({OpaInfo("WARDRND.OPA"), RealIcon()}).bytes);
  const RunResult alone = Run({"--show", "WARDRND.PIC"});
  const RunResult within = Run({"--show", "GAME.OPA"});
  EXPECT_EQ(within.status, kSound);
  const std::string drawing = alone.out.substr(alone.out.find("WARDRND.PIC, picture 1:\n") + 24);
  const size_t at = within.out.find("GAME.OPA, picture 1:\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(within.out.substr(at + 21), drawing);
  EXPECT_GT(drawing.size(), 48u);
}

}  // namespace
}  // namespace psion::testing
