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

}  // namespace
}  // namespace psion
