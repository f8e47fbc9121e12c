// Raw PBM holds eight pixels a byte, so a short one holds fewer bytes than
// its width: read whole, and refused only when a row is missing.
#include "codecs/netpbm_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace psion {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(NetpbmReader, RawPbmOfFewRowsIsReadWhole) {
  const DecodeResult one = DecodeNetpbm(Bytes(std::string("P4\n3 1\n") + '\xa0'));
  ASSERT_EQ(one.fault, DecodeFault::kNone) << one.detail;
  EXPECT_EQ(one.picture.pixels, (std::vector<uint8_t>{0, 255, 0}));
  const DecodeResult wide = DecodeNetpbm(Bytes(std::string("P4\n9 2\n") + "\x80\x80\x40\x80"));
  ASSERT_EQ(wide.fault, DecodeFault::kNone) << wide.detail;
  EXPECT_EQ(wide.picture.pixels, (std::vector<uint8_t>{0, 255, 255, 255, 255, 255, 255, 255, 0,  //
                                                       255, 0, 255, 255, 255, 255, 255, 255, 0}));
  EXPECT_EQ(ProbeNetpbm(Bytes(std::string("P4\n3 1\n") + '\xa0')).info.stored.width, 3u);
}

TEST(NetpbmReader, RawPbmWithoutItsLastRowIsCut) {
  for (const std::string& text :
       {std::string("P4\n3 2\n") + '\xa0', std::string("P4\n9 1\n\x80")}) {
    const DecodeResult cut = DecodeNetpbm(Bytes(text));
    EXPECT_EQ(cut.fault, DecodeFault::kDamaged) << text;
    EXPECT_EQ(cut.detail, "the netpbm picture is cut short") << text;
  }
}

// A comment may follow the magic number at once; PAM is named, not taken
// for something else.
TEST(NetpbmReader, CommentAfterTheMagicAndPamNamed) {
  struct Case {
    std::string text;
    DecodeFault fault;
    std::string detail;
    std::vector<uint8_t> pixels;
  };
  const Case cases[] = {
      {std::string("P5#c\n2 1\n255\n") + '\x00' + '\xff', DecodeFault::kNone, "", {0, 255}},
      {"P2# plain\n2 1 255 255 0\n", DecodeFault::kNone, "", {255, 0}},
      {"P1#\n2 1\n1 0\n", DecodeFault::kNone, "", {0, 255}},
      {"P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\nab",
       DecodeFault::kUnsupported,
       "a netpbm PAM picture (P7) is not read",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(LooksLikeNetpbm(Bytes(c.text)));
    EXPECT_EQ(ProbeNetpbm(Bytes(c.text)).fault, c.fault);
    const DecodeResult decoded = DecodeNetpbm(Bytes(c.text));
    EXPECT_EQ(decoded.fault, c.fault);
    EXPECT_EQ(decoded.detail, c.detail);
    EXPECT_EQ(decoded.picture.pixels, c.pixels);
  }
}

}  // namespace
}  // namespace psion
