// The converter's whole run in this process, on the in-memory terminal:
// the screen, the exit and the PIC file's bytes. Expected bytes are worked
// out by hand from the file layout, not by the code under test.
#include "inkpack/converter.h"

#include <filesystem>

#include "format/pic_check.h"
#include "inkpack/help_text.h"
#include "tests/run_folder.h"
#include "tests/support/golden_pics.h"
#include "tests/support/pic_fixture.h"
#include "tests/support/prompts.h"

namespace psion {
namespace {

using testing::kBitmaps;
using testing::kColumns;
using testing::kRows;
using testing::kRowsMany;
using testing::kRowsOne;
using testing::kSizes;

const std::string kTitle = Lines({"", " --- Inkpack"});
const std::string kStart =
    kTitle + Lines({" --- Input file is:  SCAN.RAW", " --- Output file is: SCAN.PIC"});
const std::string kFinish = Lines({" >>> Press any key to finish."});

std::string HelpTail() {
  std::string tail;
  for (const std::string_view line : kInkpackHelp) tail += Lines({"     " + std::string(line)});
  return tail + kFinish;
}

const std::string kHeader2 = Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 2, 0});
// Rows of 10 pixels that pack to 55 03 and E0 03.
const std::string kScanRaw = Bytes({0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00});
// Rows of 9 pixels that pack to 55 01, AA 00, 00 00 and FF 01.
const std::string kNineWide = Bytes({0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}) +
                              Bytes({0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF}) +
                              Bytes({0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}) +
                              std::string(9, '\x01') + std::string(9, '\0') +
                              std::string(9, '\x01');
// A 2 x 8 bitmap (rows FF 00, FF 00) and a 3 x 16 one (rows FF FF, 00 00, 55 55).
const std::string kTwoByEight = std::string(16, '\0');
const std::string kThreeBySixteen = std::string(16, '\0') + std::string(16, '\x80') +
                                    Bytes({0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9});

class ConverterRunTest : public RunFolderTest {};

TEST_F(ConverterRunTest, Converts) {
  struct Case {
    std::string name;
    std::string input;
    std::deque<std::string> typed;
    std::string screen;  // after the start
    std::string pic;
  };
  const Case cases[] = {
      {"one bitmap",
       kScanRaw,
       {"1\r", "2\r"},
       Lines({kBitmaps + "1", kRowsOne + "2", " --- There are 2 rows and 10 columns in SCAN.RAW.",
              " --- There are 2 rows and 2 bytes per column in each bitmap of SCAN.PIC,",
              "     each bitmap is 4 bytes long.", " --- Header written.", " --- Bitmap written."}),
       testing::AsString(testing::kOneBitmapPic)},
      {"two bitmaps of one size",
       kNineWide,
       {"2\r", "n", "3\r"},
       Lines({kBitmaps + "2", kSizes + "N", kRowsMany + "3",
              " --- There are 3 rows and 9 columns in each bitmap.",
              " --- There are 3 rows and 2 bytes per column in each bitmap of SCAN.PIC,",
              "     each bitmap is 6 bytes long.",
              " --- There are 3 rows and 2 bytes per column in bitmap no. 2 of SCAN.PIC,",
              "     the bitmap is 6 bytes long.", " --- Header written.",
              " --- 2 bitmaps written."}),
       kHeader2 + Bytes({0x72, 0xFA, 0x09, 0x00, 0x03, 0x00, 0x06, 0x00, 12,   0,    0,    0,
                         0x93, 0x7C, 0x09, 0x00, 0x03, 0x00, 0x06, 0x00, 6,    0,    0,    0,
                         0x55, 0x01, 0xAA, 0x00, 0x55, 0x01, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00})},
      {"bitmaps of different sizes",
       kTwoByEight + kThreeBySixteen,
       {"2\r", "y", "2\r", "8\r", "3\r", "16\r"},
       Lines({kBitmaps + "2", kSizes + "Y", kRows + "1: 2", kColumns + "1: 8",
              " --- There are 2 rows and 2 bytes per column in bitmap no. 1 of SCAN.PIC,",
              "     the bitmap is 4 bytes long.", kRows + "2: 3", kColumns + "2: 16",
              " --- There are 3 rows and 2 bytes per column in bitmap no. 2 of SCAN.PIC,",
              "     the bitmap is 6 bytes long.", " --- Header written.",
              " --- 2 bitmaps written."}),
       kHeader2 +
           Bytes({0x5C, 0x48, 8, 0, 2, 0, 4, 0,    12, 0,    0, 0,    0x0A, 0xF5, 16, 0,    3,
                  0,    6,    0, 4, 0, 0, 0, 0xFF, 0,  0xFF, 0, 0xFF, 0xFF, 0,    0,  0x55, 0x55})},
      // The first bitmap takes the whole input; the last has no rows.
      {"the whole input before a bitmap of 0 rows",
       kScanRaw,
       {"2\r", "y", "2\r", "10\r", "0\r", "10\r"},
       Lines({kBitmaps + "2", kSizes + "Y", kRows + "1: 2", kColumns + "1: 10",
              " --- There are 2 rows and 2 bytes per column in bitmap no. 1 of SCAN.PIC,",
              "     the bitmap is 4 bytes long.", kRows + "2: 0", kColumns + "2: 10",
              " --- There are 0 rows and 2 bytes per column in bitmap no. 2 of SCAN.PIC,",
              "     the bitmap is 0 bytes long.", " --- Header written.",
              " --- 2 bitmaps written."}),
       kHeader2 + Bytes({0xFF, 0xB0, 10, 0, 2, 0, 4, 0, 12, 0, 0, 0}) +
           Bytes({0, 0, 10, 0, 0, 0, 0, 0, 4, 0, 0, 0}) + Bytes({0x55, 0x03, 0xE0, 0x03})},
      // Replies keep their low 16 bits: 65537 is 1, $FFFF0002 is 2.
      {"replies cut to 16 bits",
       kScanRaw,
       {"65537\r", "$FFFF0002\r"},
       Lines({kBitmaps + "65537", kRowsOne + "$FFFF0002",
              " --- There are 2 rows and 10 columns in SCAN.RAW.",
              " --- There are 2 rows and 2 bytes per column in each bitmap of SCAN.PIC,",
              "     each bitmap is 4 bytes long.", " --- Header written.", " --- Bitmap written."}),
       Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 0x01, 0x00, 0xFF, 0xB0, 0x0A, 0x00,
              0x02, 0x00, 0x04, 0x00, 0,    0,    0,    0,    0x55, 0x03, 0xE0, 0x03})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Put("scan.raw", c.input);
    const Ran ran = RunOn(RunConverter, "scan.raw", c.typed);
    EXPECT_TRUE(ran.status.is_finished());
    EXPECT_EQ(ran.screen, kStart + c.screen + kFinish);
    EXPECT_EQ(Get("SCAN.PIC"), c.pic);
    EXPECT_EQ(Get("scan.raw"), c.input);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"SCAN.PIC", "scan.raw"}));
  }
}

TEST_F(ConverterRunTest, RefusesNamesWithTheHelpScreen) {
  struct Case {
    std::optional<std::string> argument;
    std::string screen;  // after the title, up to the help lines
  };
  const Case cases[] = {
      {std::nullopt, ""},
      {"missing.raw", Lines({" ### File missing.raw not found."})},
      {"scan.pic",
       Lines({" --- Input file is:  SCAN.PIC", " ### Change extension of input file name!"})},
      // SELF.PIC is the input under another name: creating it would empty the input.
      {"self.raw",
       Lines({" --- Input file is:  SELF.RAW", " ### Change extension of input file name!"})},
  };
  Put("scan.pic", "x");
  Put("self.raw", kScanRaw);
  std::filesystem::create_hard_link("self.raw", "SELF.PIC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument.value_or("(none)"));
    const Ran ran = RunOn(RunConverter, c.argument, {"k"});
    EXPECT_TRUE(ran.status.is_finished());
    EXPECT_EQ(ran.screen, kTitle + c.screen + HelpTail());
    EXPECT_EQ(Listing(), (std::vector<std::string>{"SELF.PIC", "scan.pic", "self.raw"}));
    EXPECT_EQ(Get("scan.pic"), "x");
    EXPECT_EQ(Get("self.raw"), kScanRaw);
  }
}

TEST_F(ConverterRunTest, RefusesWhatThePicFileCannotHoldAndLeavesItEmpty) {
  struct Case {
    std::string name;
    size_t input_size;
    std::deque<std::string> typed;
    std::string screen;  // after the start, up to the closing prompt
  };
  const Case cases[] = {
      {"wrong file size",
       21,
       {"1\r", "2\r"},
       Lines({kBitmaps + "1", kRowsOne + "2", " ### INKPACK: wrong file size: ",
              "     FileSize = 21, rows * columns * maps = 2 * 10 * 1 = 20."})},
      {"wrong file size, fewer columns",
       7,
       {"1\r", "2\r"},
       Lines({kBitmaps + "1", kRowsOne + "2", " ### INKPACK: wrong file size: ",
              "     FileSize = 7, rows * columns * maps = 2 * 3 * 1 = 6."})},
      {"wrong file size, no column",
       1,
       {"1\r", "2\r"},
       Lines({kBitmaps + "1", kRowsOne + "2", " ### INKPACK: wrong file size: ",
              "     FileSize = 1, rows * columns * maps = 2 * 0 * 1 = 0."})},
      {"0 bitmaps of one size",
       20,
       {"0\r", "n", "2\r"},
       Lines({kBitmaps + "0", kSizes + "N", kRowsMany + "2",
              " ### INKPACK: the number of bitmaps is 0."})},
      {"0 rows",
       20,
       {"1\r", "0\r"},
       Lines({kBitmaps + "1", kRowsOne + "0", " ### INKPACK: the number of rows is 0."})},
      {"too many bitmaps",
       20,
       {"40000\r"},
       Lines({kBitmaps + "40000", " ### INKPACK: too many bitmaps: 40000, at most 32767."})},
      {"too many rows",
       40000,
       {"1\r", "40000\r"},
       Lines({kBitmaps + "1", kRowsOne + "40000",
              " ### INKPACK: too many rows: 40000, at most 32767."})},
      {"too many columns",
       40000,
       {"1\r", "1\r"},
       Lines({kBitmaps + "1", kRowsOne + "1",
              " ### INKPACK: too many columns: 40000, at most 32767."})},
      {"too large a bitmap",
       size_t{32767} * 17,
       {"1\r", "32767\r"},
       Lines({kBitmaps + "1", kRowsOne + "32767",
              " ### INKPACK: the bitmap is too large: 131068 bytes, at most 65535."})},
      {"too large a second bitmap",
       40,
       {"2\r", "y", "2\r", "10\r", "$7FFF\r", "17\r"},
       Lines({kBitmaps + "2", kSizes + "Y", kRows + "1: 2", kColumns + "1: 10",
              " --- There are 2 rows and 2 bytes per column in bitmap no. 1 of SCAN.PIC,",
              "     the bitmap is 4 bytes long.", kRows + "2: $7FFF", kColumns + "2: 17",
              " ### INKPACK: bitmap no. 2 is too large: 131068 bytes, at most 65535."})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input(c.input_size, '\0');
    Put("scan.raw", input);
    const Ran ran = RunOn(RunConverter, "scan.raw", c.typed);
    EXPECT_TRUE(ran.status.is_finished());
    EXPECT_EQ(ran.screen, kStart + c.screen + kFinish);
    EXPECT_EQ(Get("SCAN.PIC"), "");
    EXPECT_EQ(Get("scan.raw"), input);
  }
}

// Shapes at the edge: a bitmap of no rows.
TEST_F(ConverterRunTest, EdgeShapes) {
  struct Case {
    std::string name;
    std::string input;
    std::deque<std::string> typed;
    std::string last_report;
    std::string pic;
  };
  const Case cases[] = {
      {"a bitmap of 0 rows",
       kScanRaw,
       {"2\r", "y", "0\r", "10\r", "2\r", "10\r"},
       "     the bitmap is 4 bytes long.",
       kHeader2 + Bytes({0, 0, 10, 0, 0, 0, 0, 0, 12, 0, 0, 0}) +
           Bytes({0xFF, 0xB0, 10, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0x55, 0x03, 0xE0, 0x03})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("scan.raw", c.input);
    const Ran ran = RunOn(RunConverter, "scan.raw", c.typed);
    EXPECT_TRUE(ran.status.is_finished());
    EXPECT_NE(ran.screen.find(c.last_report + "\r\n"), std::string::npos) << ran.screen;
    EXPECT_EQ(Get("SCAN.PIC"), c.pic);
  }
}

// What the replies leave to the input: bytes after the last bitmap are left
// unread, an input that ends within a bitmap is error stop 100 with the
// header and the descriptors of the bitmaps before it, an empty input is
// bitmaps of 0 columns, and no bitmaps at all is the header alone. Each PIC
// is read back by the PIC reader too.
TEST_F(ConverterRunTest, WhatTheRepliesLeaveToTheInput) {
  struct Case {
    std::string name;
    std::string input;
    std::deque<std::string> typed;
    std::string screen;  // after the start, up to the closing prompt or the stop
    ErrorNumber number;  // kNone for an orderly end
    std::string pic;
    size_t descriptors_read;  // by the reader
  };
  const std::string header0 = Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 0, 0});
  const std::string header1 = Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 1, 0});
  const Case cases[] = {
      {"bytes beyond the last bitmap",
       kScanRaw + "tail",
       {"2\r", "y", "1\r", "10\r", "1\r", "$A\r"},
       Lines({kBitmaps + "2", kSizes + "Y", kRows + "1: 1", kColumns + "1: 10",
              " --- There are 1 rows and 2 bytes per column in bitmap no. 1 of SCAN.PIC,",
              "     the bitmap is 2 bytes long.", kRows + "2: 1", kColumns + "2: $A",
              " --- There are 1 rows and 2 bytes per column in bitmap no. 2 of SCAN.PIC,",
              "     the bitmap is 2 bytes long.", " --- Header written.",
              " --- 2 bitmaps written."}),
       ErrorNumber::kNone,
       kHeader2 + Bytes({0x29, 0xC1, 10, 0, 1, 0, 2, 0, 12, 0, 0, 0}) +
           Bytes({0xD1, 0x20, 10, 0, 1, 0, 2, 0, 2, 0, 0, 0, 0x55, 0x03, 0xE0, 0x03}),
       2},
      // The second bitmap needs 48 bytes; 4 are left after the first.
      {"an input that ends within a bitmap",
       kTwoByEight + std::string(4, '\0'),
       {"2\r", "y", "2\r", "8\r", "3\r", "16\r"},
       Lines({kBitmaps + "2", kSizes + "Y", kRows + "1: 2", kColumns + "1: 8",
              " --- There are 2 rows and 2 bytes per column in bitmap no. 1 of SCAN.PIC,",
              "     the bitmap is 4 bytes long.", kRows + "2: 3", kColumns + "2: 16"}),
       ErrorNumber::kReadPastEnd,
       kHeader2 + Bytes({0x5C, 0x48, 8, 0, 2, 0, 4, 0, 12, 0, 0, 0}),
       1},
      {"an input that ends within the first bitmap",
       std::string(50, '\0'),
       {"3\r", "y", "10\r", "10\r"},
       Lines({kBitmaps + "3", kSizes + "Y", kRows + "1: 10", kColumns + "1: 10"}),
       ErrorNumber::kReadPastEnd,
       Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 3, 0}),
       0},
      {"an empty input of one size",
       "",
       {"1\r", "2\r"},
       Lines({kBitmaps + "1", kRowsOne + "2", " --- There are 2 rows and 0 columns in SCAN.RAW.",
              " --- There are 2 rows and 2 bytes per column in each bitmap of SCAN.PIC,",
              "     each bitmap is 4 bytes long.", " --- Header written.", " --- Bitmap written."}),
       ErrorNumber::kNone,
       header1 + Bytes({0, 0, 0, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       1},
      {"no bitmaps",
       kScanRaw,
       {"0\r", "y"},
       Lines({kBitmaps + "0", kSizes + "Y", " --- Header written.", " --- 0 bitmaps written."}),
       ErrorNumber::kNone,
       header0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("scan.raw", c.input);
    const Ran ran = RunOn(RunConverter, "scan.raw", c.typed);
    const bool orderly = c.number == ErrorNumber::kNone;
    if (orderly) {
      EXPECT_TRUE(ran.status.is_finished());
    } else {
      EXPECT_EQ(ran.status.number(), c.number);
    }
    EXPECT_EQ(ran.screen, kStart + c.screen + (orderly ? kFinish : ""));
    const std::string pic = Get("SCAN.PIC").value_or("(none)");
    EXPECT_EQ(pic, c.pic);
    EXPECT_EQ(Get("scan.raw"), c.input);
    // A whole file reads as sound; a stopped one as a PIC file whose table
    // is cut short, never as a whole one.
    MemorySource source(std::span(reinterpret_cast<const uint8_t*>(pic.data()), pic.size()));
    const PicCheck check = CheckPicFile(source);
    EXPECT_TRUE(check.IsPic());
    EXPECT_EQ(check.Sound(), orderly);
    EXPECT_EQ(check.TableCutShort(), !orderly);
    EXPECT_EQ(check.bitmaps.size(), c.descriptors_read);
    EXPECT_EQ(check.trailing_bytes, 0u);
  }
}

// Files of many bitmaps, whose descriptors are written a batch at a time,
// against the PIC writer that the page uses, which lays the whole file out
// in memory: the same bytes, also for a run that stops within bitmap 600.
TEST_F(ConverterRunTest, ManyBitmapsAsTheWholeFileWriterLaysThemOut) {
  // Bitmap k, a row of 12 pixels, is black where k has a bit set.
  const auto bitmap = [](int k) {
    return testing::MakeBitmap(12, 1, [k](int x, int) { return ((k >> x) & 1) != 0; });
  };
  const auto pixels = [](const std::vector<testing::FixtureBitmap>& bitmaps) {
    std::string raw;
    for (const auto& b : bitmaps) raw.append(b.pixels.begin(), b.pixels.end());
    return raw;
  };
  std::vector<testing::FixtureBitmap> bitmaps;
  bitmaps.reserve(1100);
  for (int k = 0; k < 1100; ++k) bitmaps.push_back(bitmap(k));
  const std::vector<uint8_t> whole = testing::BuildPic(bitmaps);
  Put("scan.raw", pixels(bitmaps));
  const Ran one_size = RunOn(RunConverter, "scan.raw", {"1100\r", "n", "1\r"});
  EXPECT_TRUE(one_size.status.is_finished());
  EXPECT_EQ(Get("SCAN.PIC"), std::string(whole.begin(), whole.end()));

  bitmaps.resize(600);
  const std::vector<uint8_t> stopped = testing::BuildPic(bitmaps);
  std::deque<std::string> typed = {"600\r", "y"};
  for (int k = 0; k < 600; ++k) typed.insert(typed.end(), {"1\r", "12\r"});
  Put("scan.raw", pixels(bitmaps).substr(0, 599 * 12 + 5));
  const Ran different_sizes = RunOn(RunConverter, "scan.raw", typed);
  EXPECT_EQ(different_sizes.status.number(), ErrorNumber::kReadPastEnd);
  EXPECT_EQ(Get("SCAN.PIC"), std::string(stopped.begin(), stopped.begin() + DescriptorAt(599)));
}

TEST_F(ConverterRunTest, ErrorStopsKeepWhatWasWritten) {
  struct Case {
    std::string name;
    std::string input;
    std::deque<std::string> typed;
    std::string screen;  // after the start
    ErrorNumber number;
    std::string pic;
  };
  const Case cases[] = {
      {"no whole number",
       kScanRaw,
       {"1x\r"},
       Lines({kBitmaps + "1x"}),
       ErrorNumber::kInvalidNumber,
       ""},
      // No 32-bit number: the reply is refused, not cut to 16 bits.
      {"beyond 32 bits",
       kScanRaw,
       {"2147483648\r"},
       Lines({kBitmaps + "2147483648"}),
       ErrorNumber::kInvalidNumber,
       ""},
      {"far beyond 32 bits, after the first bitmap",
       kTwoByEight + kThreeBySixteen,
       {"2\r", "y", "2\r", "8\r", "1000000000000000000000000000000\r"},
       Lines({kBitmaps + "2", kSizes + "Y", kRows + "1: 2", kColumns + "1: 8",
              " --- There are 2 rows and 2 bytes per column in bitmap no. 1 of SCAN.PIC,",
              "     the bitmap is 4 bytes long.", kRows + "2: 1000000000000000000000000000000"}),
       ErrorNumber::kInvalidNumber,
       kHeader2 + Bytes({0x5C, 0x48, 8, 0, 2, 0, 4, 0, 12, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("scan.raw", c.input);
    const Ran ran = RunOn(RunConverter, "scan.raw", c.typed);
    EXPECT_EQ(ran.status.number(), c.number);
    // The failure names the converter's step, not the layer that noticed it.
    EXPECT_EQ(ran.status.site().file, Site::From({"inkpack/converter.cc", 0}).file);
    EXPECT_EQ(ran.screen, kStart + c.screen);
    EXPECT_EQ(Get("SCAN.PIC"), c.pic);
  }
}

}  // namespace
}  // namespace psion
