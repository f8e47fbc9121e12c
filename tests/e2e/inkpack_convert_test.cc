// The converter's dialogue and the PIC files it writes. Expected bytes are
// worked out by hand from the file layout, not by the code under test.
#include <unistd.h>

#include <regex>

#include "tests/support/prompts.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

const std::string kStart =
    Lines({"", " --- Inkpack", " --- Input file is:  SCAN.RAW", " --- Output file is: SCAN.PIC"});
const std::string kFinish = Lines({" >>> Press any key to finish."});

// Rows of 10 pixels that pack to 55 03 and E0 03.
const std::string kScanRaw = Bytes({0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00});
// Rows of 9 pixels that pack to 55 01, AA 00, 00 00 and FF 01.
const std::string kRow5501 = Bytes({0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0});
const std::string kRowAA00 = Bytes({0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF});
const std::string kRowWhite9 = std::string(9, '\x01');
const std::string kRowBlack9 = std::string(9, '\0');
// A 2 x 8 bitmap (rows FF 00, FF 00) and a 3 x 16 one (rows FF FF, 00 00, 55 55).
const std::string kTwoByEight = std::string(16, '\0');
const std::string kThreeBySixteen = std::string(16, '\0') + std::string(16, '\x80') +
                                    Bytes({0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9});

class InkpackConvert : public ToolTest {};

TEST_F(InkpackConvert, OneBitmap) {
  Put("scan.raw", kScanRaw);
  EXPECT_EQ(Converse(kInkpack, {"scan.raw"}, {{kBitmaps, "1\r"}, {kRowsOne, "2\r"}}), 0);
  EXPECT_EQ(screen_, kStart +
                         Lines({kBitmaps + "1", kRowsOne + "2",
                                " --- There are 2 rows and 10 columns in SCAN.RAW.",
                                " --- There are 2 rows and 2 bytes per column in each bitmap "
                                "of SCAN.PIC,",
                                "     each bitmap is 4 bytes long.", " --- Header written.",
                                " --- Bitmap written."}) +
                         kFinish);
  EXPECT_EQ(Get("SCAN.PIC"), Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 0x01, 0x00,  //
                                    0xFF, 0xB0, 0x0A, 0x00, 0x02, 0x00, 0x04, 0x00,
                                    0,    0,    0,    0,    0x55, 0x03, 0xE0, 0x03}));
  EXPECT_EQ(Get("scan.raw"), kScanRaw);
}

TEST_F(InkpackConvert, TwoBitmapsOfOneSize) {
  Put("scan.raw", kRow5501 + kRowAA00 + kRow5501 + kRowWhite9 + kRowBlack9 + kRowWhite9);
  EXPECT_EQ(
      Converse(kInkpack, {"scan.raw"}, {{kBitmaps, "2\r"}, {kSizes, "n"}, {kRowsMany, "3\r"}}), 0);
  EXPECT_EQ(screen_, kStart +
                         Lines({kBitmaps + "2", kSizes + "N", kRowsMany + "3",
                                " --- There are 3 rows and 9 columns in each bitmap.",
                                " --- There are 3 rows and 2 bytes per column in each bitmap of "
                                "SCAN.PIC,",
                                "     each bitmap is 6 bytes long.",
                                " --- There are 3 rows and 2 bytes per column in bitmap no. 2 of "
                                "SCAN.PIC,",
                                "     the bitmap is 6 bytes long.", " --- Header written.",
                                " --- 2 bitmaps written."}) +
                         kFinish);
  EXPECT_EQ(Get("SCAN.PIC"),
            Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 0x02, 0x00,                       //
                   0x72, 0xFA, 0x09, 0x00, 0x03, 0x00, 0x06, 0x00, 12,   0,    0,    0,  //
                   0x93, 0x7C, 0x09, 0x00, 0x03, 0x00, 0x06, 0x00, 6,    0,    0,    0,  //
                   0x55, 0x01, 0xAA, 0x00, 0x55, 0x01, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00}));
}

TEST_F(InkpackConvert, BitmapsOfDifferentSizes) {
  struct Case {
    std::string answer;  // the key typed at the size question
    bool small_first;
    std::string pic_tail;  // descriptors and data
  };
  const std::string small_desc = Bytes({0x5C, 0x48, 8, 0, 2, 0, 4, 0});
  const std::string large_desc = Bytes({0x0A, 0xF5, 16, 0, 3, 0, 6, 0});
  const std::string small_data = Bytes({0xFF, 0, 0xFF, 0});
  const std::string large_data = Bytes({0xFF, 0xFF, 0, 0, 0x55, 0x55});
  const Case cases[] = {
      {"y", true,
       small_desc + Bytes({12, 0, 0, 0}) + large_desc + Bytes({4, 0, 0, 0}) + small_data +
           large_data},
      {"J", false,
       large_desc + Bytes({12, 0, 0, 0}) + small_desc + Bytes({6, 0, 0, 0}) + large_data +
           small_data},
      {"o", true,
       small_desc + Bytes({12, 0, 0, 0}) + large_desc + Bytes({4, 0, 0, 0}) + small_data +
           large_data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string rows1 = c.small_first ? "2" : "3";
    const std::string cols1 = c.small_first ? "8" : "16";
    const std::string rows2 = c.small_first ? "3" : "2";
    const std::string cols2 = c.small_first ? "16" : "8";
    Put("scan.raw", c.small_first ? kTwoByEight + kThreeBySixteen : kThreeBySixteen + kTwoByEight);
    const std::string rows_prompt = " >>> Enter the number of rows in bitmap no. ";
    const std::string cols_prompt = " >>> Enter the number of columns in bitmap no. ";
    EXPECT_EQ(Converse(kInkpack, {"scan.raw"},
                       {{kBitmaps, "2\r" + c.answer},  // a key typed ahead answers nothing
                        {kSizes, c.answer},
                        {rows_prompt + "1: ", rows1 + "\r"},
                        {cols_prompt + "1: ", cols1 + "\r"},
                        {rows_prompt + "2: ", rows2 + "\r"},
                        {cols_prompt + "2: ", cols2 + "\r"}}),
              0);
    const std::string bytes1 = c.small_first ? "4" : "6";
    const std::string bytes2 = c.small_first ? "6" : "4";
    const std::string upper = std::string(1, static_cast<char>(std::toupper(c.answer[0])));
    EXPECT_EQ(screen_, kStart +
                           Lines({kBitmaps + "2", kSizes + upper, rows_prompt + "1: " + rows1,
                                  cols_prompt + "1: " + cols1,
                                  " --- There are " + rows1 +
                                      " rows and 2 bytes per column in bitmap no. 1 of SCAN.PIC,",
                                  "     the bitmap is " + bytes1 + " bytes long.",
                                  rows_prompt + "2: " + rows2, cols_prompt + "2: " + cols2,
                                  " --- There are " + rows2 +
                                      " rows and 2 bytes per column in bitmap no. 2 of SCAN.PIC,",
                                  "     the bitmap is " + bytes2 + " bytes long.",
                                  " --- Header written.", " --- 2 bitmaps written."}) +
                           kFinish);
    EXPECT_EQ(Get("SCAN.PIC"), Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 2, 0}) + c.pic_tail);
  }
}

TEST_F(InkpackConvert, OtherKeysMeanOneSize) {
  for (const std::string key : {"n", "x", "\r", "\x03", "\x1b[A"}) {
    SCOPED_TRACE(::testing::PrintToString(key));
    Put("scan.raw", std::string(36, '\0'));
    EXPECT_EQ(
        Converse(kInkpack, {"scan.raw"}, {{kBitmaps, "2\r"}, {kSizes, key}, {kRowsMany, "2\r"}}),
        0);
    EXPECT_NE(screen_.find("\r\n --- There are 2 rows and 9 columns in each bitmap.\r\n"),
              std::string::npos)
        << screen_;
    EXPECT_EQ(Get("SCAN.PIC").size(), 8u + 24u + 8u);
  }
}

TEST_F(InkpackConvert, WrongFileSizeLeavesTheOutputEmpty) {
  struct Case {
    size_t size;
    std::string line;
  };
  const Case cases[] = {
      {21, "     FileSize = 21, rows * columns * maps = 2 * 10 * 1 = 20."},
      {7, "     FileSize = 7, rows * columns * maps = 2 * 3 * 1 = 6."},
      {1, "     FileSize = 1, rows * columns * maps = 2 * 0 * 1 = 0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Put("scan.raw", std::string(c.size, '\0'));
    EXPECT_EQ(Converse(kInkpack, {"scan.raw"}, {{kBitmaps, "1\r"}, {kRowsOne, "2\r"}}), 0);
    EXPECT_EQ(screen_, kStart +
                           Lines({kBitmaps + "1", kRowsOne + "2",
                                  " ### INKPACK: wrong file size: ", c.line}) +
                           kFinish);
    EXPECT_EQ(Get("SCAN.PIC"), "");
  }
}

TEST_F(InkpackConvert, EdgeShapes) {
  struct Case {
    std::string name;
    std::string input;
    std::vector<std::pair<std::string, std::string>> steps;
    std::string last_report;
    std::string pic;
  };
  const std::string header0 = Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 0, 0});
  const std::string header1 = Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 1, 0});
  const std::string header2 = Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 2, 0});
  const Case cases[] = {
      {"no bitmaps", "", {{kBitmaps, "0\r"}, {kSizes, "y"}}, " --- 0 bitmaps written.", header0},
      {"empty input",
       "",
       {{kBitmaps, "1\r"}, {kRowsOne, "2\r"}},
       "     each bitmap is 4 bytes long.",
       header1 + Bytes({0, 0, 0, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"a bitmap of 0 rows",
       kScanRaw,
       {{kBitmaps, "2\r"},
        {kSizes, "y"},
        {"no. 1: ", "0\r"},
        {"no. 1: ", "10\r"},
        {"no. 2: ", "2\r"},
        {"no. 2: ", "10\r"}},
       "     the bitmap is 4 bytes long.",
       header2 + Bytes({0, 0, 10, 0, 0, 0, 0, 0, 12, 0, 0, 0}) +
           Bytes({0xFF, 0xB0, 10, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0x55, 0x03, 0xE0, 0x03})},
      {"bytes beyond the last bitmap",
       kScanRaw + "tail",
       {{kBitmaps, "2\r"},
        {kSizes, "y"},
        {"no. 1: ", "1\r"},
        {"no. 1: ", "10\r"},
        {"no. 2: ", "1\r"},
        {"no. 2: ", "$A\r"}},
       "     the bitmap is 2 bytes long.",
       header2 + Bytes({0x29, 0xC1, 10, 0, 1, 0, 2, 0, 12, 0, 0, 0}) +
           Bytes({0xD1, 0x20, 10, 0, 1, 0, 2, 0, 2, 0, 0, 0, 0x55, 0x03, 0xE0, 0x03})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("scan.raw", c.input);
    EXPECT_EQ(Converse(kInkpack, {"scan.raw"}, c.steps), 0);
    EXPECT_NE(screen_.find(c.last_report + "\r\n"), std::string::npos) << screen_;
    EXPECT_EQ(Get("SCAN.PIC"), c.pic);
  }
}

TEST_F(InkpackConvert, RefusesWhatThePicFileCannotHold) {
  struct Case {
    std::string name;
    size_t input_size;
    std::vector<std::pair<std::string, std::string>> steps;
    std::string message;
  };
  const Case cases[] = {
      {"0 bitmaps of one size",
       20,
       {{kBitmaps, "0\r"}, {kSizes, "n"}, {kRowsMany, "2\r"}},
       " ### INKPACK: the number of bitmaps is 0."},
      {"0 rows",
       20,
       {{kBitmaps, "1\r"}, {kRowsOne, "0\r"}},
       " ### INKPACK: the number of rows is 0."},
      {"too many bitmaps",
       20,
       {{kBitmaps, "40000\r"}},
       " ### INKPACK: too many bitmaps: 40000, at most 32767."},
      {"too many rows",
       40000,
       {{kBitmaps, "1\r"}, {kRowsOne, "40000\r"}},
       " ### INKPACK: too many rows: 40000, at most 32767."},
      {"too many columns",
       40000,
       {{kBitmaps, "1\r"}, {kRowsOne, "1\r"}},
       " ### INKPACK: too many columns: 40000, at most 32767."},
      {"too large",
       size_t{32767} * 17,
       {{kBitmaps, "1\r"}, {kRowsOne, "32767\r"}},
       " ### INKPACK: the bitmap is too large: 131068 bytes, at most 65535."},
      {"second bitmap too large",
       40,
       {{kBitmaps, "2\r"},
        {kSizes, "y"},
        {"no. 1: ", "2\r"},
        {"no. 1: ", "10\r"},
        {"no. 2: ", "$7FFF\r"},
        {"no. 2: ", "17\r"}},
       " ### INKPACK: bitmap no. 2 is too large: 131068 bytes, at most 65535."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("scan.raw", std::string(c.input_size, '\0'));
    EXPECT_EQ(Converse(kInkpack, {"scan.raw"}, c.steps), 0);
    EXPECT_EQ(screen_.substr(screen_.size() - c.message.size() - 2 - kFinish.size()),
              c.message + "\r\n" + kFinish);
    EXPECT_EQ(screen_.find("written."), std::string::npos);
    EXPECT_EQ(Get("SCAN.PIC"), "");
  }
}

TEST_F(InkpackConvert, RefusesOffsetsBeyondTheirField) {
  // 32767 bitmaps of 32767 rows x 16 columns, 65534 packed bytes each: the
  // last descriptor's offset would pass 2^31 - 1. The input is sparse.
  Put("scan.raw", "");
  ASSERT_EQ(truncate(Path("scan.raw").c_str(), off_t{32767} * 32767 * 16), 0);
  EXPECT_EQ(Converse(kInkpack, {"scan.raw"},
                     {{kBitmaps, "32767\r"}, {kSizes, "n"}, {kRowsMany, "32767\r"}}),
            0);
  EXPECT_NE(screen_.find(" ### INKPACK: the PIC file would be too large.\r\n"), std::string::npos)
      << screen_;
  EXPECT_EQ(Get("SCAN.PIC"), "");
}

TEST_F(InkpackConvert, ShortInputStopsWithWhatWasWrittenAndNoScratchLeft) {
  Put("scan.raw", kTwoByEight + std::string(4, '\0'));
  std::filesystem::create_directory(Path("tmp"));
  SessionOptions options;
  options.environment = {"TMPDIR=" + Path("tmp")};
  auto session = Start(kInkpack, {"scan.raw"}, options);
  for (const auto& [prompt, reply] :
       std::vector<std::pair<std::string, std::string>>{{kBitmaps, "2\r"},
                                                        {kSizes, "y"},
                                                        {"no. 1: ", "2\r"},
                                                        {"no. 1: ", "8\r"},
                                                        {"no. 2: ", "3\r"},
                                                        {"no. 2: ", "16\r"}}) {
    ASSERT_TRUE(session->Expect(prompt));
    session->Type(reply);
  }
  EXPECT_EQ(session->Finish(), 100);
  EXPECT_TRUE(std::regex_search(
      session->screen(),
      std::regex("no\\. 2: 16\r\nRuntime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$")))
      << session->screen();
  EXPECT_EQ(Get("SCAN.PIC"), Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 2,  0, 0x5C, 0x48,
                                    8,    0,    2,    0,    4,    0,    12, 0, 0,    0}));
  EXPECT_TRUE(std::filesystem::is_empty(Path("tmp")));
}

TEST_F(InkpackConvert, TwoRunsAtOnceInOneFolder) {
  Put("a.raw", kTwoByEight + kThreeBySixteen);
  Put("b.raw", kThreeBySixteen + kTwoByEight);
  auto a = Start(kInkpack, {"a.raw"});
  auto b = Start(kInkpack, {"b.raw"});
  for (PtySession* run : {a.get(), b.get()}) {
    ASSERT_TRUE(run->Expect(kBitmaps));
    run->Type("2\r");
    ASSERT_TRUE(run->Expect(kSizes));
    run->Type("y");
  }
  // Both runs stage their rows at the same time, bitmap by bitmap.
  const std::vector<std::string> a_replies = {"2\r", "8\r", "3\r", "16\r"};
  const std::vector<std::string> b_replies = {"3\r", "16\r", "2\r", "8\r"};
  for (size_t i = 0; i < a_replies.size(); ++i) {
    ASSERT_TRUE(a->Expect("no. " + std::to_string(i / 2 + 1) + ": "));
    a->Type(a_replies[i]);
    ASSERT_TRUE(b->Expect("no. " + std::to_string(i / 2 + 1) + ": "));
    b->Type(b_replies[i]);
  }
  for (PtySession* run : {a.get(), b.get()}) {
    ASSERT_TRUE(run->Expect("finish.\r\n"));
    run->Type("k");
    EXPECT_EQ(run->Finish(), 0);
  }
  const std::string header = Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 2, 0});
  EXPECT_EQ(Get("A.PIC"), header + Bytes({0x5C, 0x48, 8,    0, 2,    0,    4, 0, 12,   0,   0, 0,
                                          0x0A, 0xF5, 16,   0, 3,    0,    6, 0, 4,    0,   0, 0,
                                          0xFF, 0,    0xFF, 0, 0xFF, 0xFF, 0, 0, 0x55, 0x55}));
  EXPECT_EQ(Get("B.PIC"), header + Bytes({0x0A, 0xF5, 16, 0, 3,    0,    6,    0, 12,   0, 0, 0,
                                          0x5C, 0x48, 8,  0, 2,    0,    4,    0, 6,    0, 0, 0,
                                          0xFF, 0xFF, 0,  0, 0x55, 0x55, 0xFF, 0, 0xFF, 0}));
}

}  // namespace
}  // namespace psion::testing
