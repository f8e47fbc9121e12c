// The converter on a terminal, for what only a terminal or the real program
// shows: keys typed ahead, keys that are no letters, a file too large to
// describe, the error stop's exit, two runs at once. The dialogue's texts and
// files are the in-process tests' (tests/inkpack/converter_test.cc).
// Expected bytes are worked out by hand from the file layout, not by the
// code under test.
#include <unistd.h>

#include <regex>

#include "format/pic_layout.h"
#include "tests/support/prompts.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

// The screen up to the first question. The names appear in upper case although the file is passed
// as scan.raw, so this text fits no other input name.
const std::string kStart =
    Lines({"", " --- Inkpack", " --- Input file is:  SCAN.RAW", " --- Output file is: SCAN.PIC"});
const std::string kFinish = Lines({" >>> Press any key to finish."});

// A 2 x 8 bitmap (rows FF 00, FF 00) and a 3 x 16 one (rows FF FF, 00 00, 55 55).
const std::string kTwoByEight = std::string(16, '\0');
// The three rows pin down both the black and white rule and the bit order. The 80 bytes must count
// as white, like any value above 0. In the last row 0 9 0 9 0 9 0 9 packs to 55, so the leftmost
// pixel is bit 0; with the leftmost pixel in bit 7 the byte would be AA.
const std::string kThreeBySixteen = std::string(16, '\0') + std::string(16, '\x80') +
                                    Bytes({0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9});

class InkpackConvert : public ToolTest {};

// Runs the two bitmaps in both orders, so that a descriptor or data block tied to the wrong bitmap
// shows in the output. The keys y, J and o all have to count as yes.
TEST_F(InkpackConvert, BitmapsOfDifferentSizes) {
  struct Case {
    std::string answer;  // the key typed at the size question
    bool small_first;
    std::string pic_tail;  // descriptors and data
  };
  // After its first two bytes a descriptor holds columns, rows and packed length, low byte first.
  // Rows fill an even number of bytes: 8 columns fit in one byte but take two, so 2 rows give 4
  // bytes, while 3 rows of 16 columns give 6.
  const std::string small_desc = Bytes({0x5C, 0x48, 8, 0, 2, 0, 4, 0});
  const std::string large_desc = Bytes({0x0A, 0xF5, 16, 0, 3, 0, 6, 0});
  const std::string small_data = Bytes({0xFF, 0, 0xFF, 0});
  const std::string large_data = Bytes({0xFF, 0xFF, 0, 0, 0x55, 0x55});
  // The four bytes behind each descriptor are the distance from that descriptor's end to its data.
  // With the small bitmap first, 12 skips the second descriptor and 4 skips the small data; with
  // the large one first, the second distance is 6.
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
    // The raw file marks no border between bitmaps, so the sizes typed below must follow the order
    // of the pixels: 16 bytes then 48, or 48 then 16.
    Put("scan.raw", c.small_first ? kTwoByEight + kThreeBySixteen : kThreeBySixteen + kTwoByEight);
    EXPECT_EQ(Converse(kInkpack, {"scan.raw"},
                       {{kBitmaps, "2\r" + c.answer},  // a key typed ahead answers nothing
                        {kSizes, c.answer},
                        {kRows + "1: ", rows1 + "\r"},
                        {kColumns + "1: ", cols1 + "\r"},
                        {kRows + "2: ", rows2 + "\r"},
                        {kColumns + "2: ", cols2 + "\r"}}),
              0);
    const std::string bytes1 = c.small_first ? "4" : "6";
    const std::string bytes2 = c.small_first ? "6" : "4";
    // The screen shows the answer in upper case however it was typed: y appears as Y, J stays J.
    const std::string upper = std::string(1, static_cast<char>(std::toupper(c.answer[0])));
    // The whole screen is compared, so an echo of the key typed ahead would fail here too.
    EXPECT_EQ(screen_, kStart +
                           Lines({kBitmaps + "2", kSizes + upper, kRows + "1: " + rows1,
                                  kColumns + "1: " + cols1,
                                  " --- There are " + rows1 +
                                      " rows and 2 bytes per column in bitmap no. 1 of SCAN.PIC,",
                                  "     the bitmap is " + bytes1 + " bytes long.",
                                  kRows + "2: " + rows2, kColumns + "2: " + cols2,
                                  " --- There are " + rows2 +
                                      " rows and 2 bytes per column in bitmap no. 2 of SCAN.PIC,",
                                  "     the bitmap is " + bytes2 + " bytes long.",
                                  " --- Header written.", " --- 2 bitmaps written."}) +
                           kFinish);
    // The last header word is the bitmap count, 2. Eight header bytes and two descriptors of 12
    // put the data at byte 32, which is where a distance of 12 leads from the first descriptor's
    // end at byte 20.
    EXPECT_EQ(Get("SCAN.PIC"), Bytes({0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 2, 0}) + c.pic_tail);
  }
}

// A key that is not a yes counts as no, and the dialogue goes on to one row count for all bitmaps.
// Ctrl-C must not break the run here, and the three bytes of the arrow key must pass as one
// answer.
TEST_F(InkpackConvert, OtherKeysMeanOneSize) {
  for (const std::string key : {"n", "x", "\r", "\x03", "\x1b[A"}) {
    SCOPED_TRACE(::testing::PrintToString(key));
    Put("scan.raw", std::string(36, '\0'));
    EXPECT_EQ(
        Converse(kInkpack, {"scan.raw"}, {{kBitmaps, "2\r"}, {kSizes, key}, {kRowsMany, "2\r"}}),
        0);
    // The columns are not asked for but follow from the file size: 36 pixels in 2 bitmaps of 2
    // rows leave 9 per row.
    EXPECT_NE(screen_.find("\r\n --- There are 2 rows and 9 columns in each bitmap.\r\n"),
              std::string::npos)
        << screen_;
    // Nine columns take two bytes per row, so 2 bitmaps of 2 rows put 8 bytes behind the
    // descriptors.
    EXPECT_EQ(Get("SCAN.PIC").size(), DataAreaAt(2) + 8u);
  }
}

TEST_F(InkpackConvert, RefusesOffsetsBeyondTheirField) {
  // 32767 bitmaps of 32767 rows x 16 columns, 65534 packed bytes each: the
  // last descriptor's offset would pass 2^31 - 1. The input is sparse.
  Put("scan.raw", "");
  // off_t stands first so that the whole product, 17178820624, is worked out in that type; it does
  // not fit an int.
  ASSERT_EQ(truncate(Path("scan.raw").c_str(), off_t{32767} * 32767 * 16), 0);
  // The refusal is a message followed by a normal end with status 0, not an error stop.
  EXPECT_EQ(Converse(kInkpack, {"scan.raw"},
                     {{kBitmaps, "32767\r"}, {kSizes, "n"}, {kRowsMany, "32767\r"}}),
            0);
  EXPECT_NE(screen_.find(" ### INKPACK: the PIC file would be too large.\r\n"), std::string::npos)
      << screen_;
  EXPECT_EQ(Get("SCAN.PIC"), "");
}

// The real program's stop and its exit: the PIC holds the header and the
// first bitmap's descriptor, and nothing is left in the temporary folder.
TEST_F(InkpackConvert, ShortInputStopsWithWhatWasWrittenAndNothingElse) {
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

// The two inputs hold the same bitmaps in opposite order. If the runs shared scratch data, rows of
// one would turn up in the other's output.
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
  // The replies alternate between the runs, which keeps both in the middle of their work together.
  // Two replies belong to each bitmap, so i / 2 + 1 gives 1, 1, 2, 2.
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
