/*
 * Checks the path from a typed line to a number: ReplyToken takes the first word and cuts it,
 * ParseNumberReply turns that into a 32-bit value or nothing, and Low16 and Low8 keep the low
 * bits.
 */
#include "dialogue/number_reply.h"

#include <gtest/gtest.h>

#include <string>

namespace psion {
namespace {

TEST(NumberReply, Accepts) {
  struct Case {
    std::string_view typed;
    int32_t value;
  };
  // Hex replies fill the 32-bit pattern, so $FFFFFFFF is -1. Leading zeros do not count towards
  // the size: $000000010 has nine digits and is 16.
  const Case cases[] = {
      {"12", 12},
      {"+12", 12},
      {"$0C", 12},
      {"$0c", 12},
      {"0012", 12},
      {"-1", -1},
      {"0", 0},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"-$1", -1},
      {"$000000010", 16},
      {"00000000000000000000000000000012", 12},  // 32 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ParseNumberReply(c.typed), c.value);
  }
}

TEST(NumberReply, Refuses) {
  // The decimal -2147483648 is refused although $80000000 gives the same value. A sign must come
  // before the $, so "$-1" fails where "-$1" passes.
  const std::string_view errors[] = {
      "12a", "1.5", "1,5", "-2147483648", "2147483648", "$100000000", "",     "+",  "-",
      "$",   "$G",  "+-1", "--1",         "$-1",        "1e3",        "0x10", "١٢",
  };
  for (const std::string_view typed : errors) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(ParseNumberReply(typed), std::nullopt);
  }
}

TEST(NumberReply, TokenIsFirstWordCutTo32Characters) {
  struct Case {
    std::string_view line;
    std::optional<std::string_view> token;
  };
  // The cut counts characters, not bytes: 31 zeros and an "é" are 32 characters in 33 bytes, and
  // the 9 after them is dropped.
  const Case cases[] = {
      {"12 34", "12"},
      {"   7", "7"},
      {"\t9\t", "9"},
      {"", std::nullopt},
      {"    ", std::nullopt},
      {"000000000000000000000000000000123", "00000000000000000000000000000012"},
      {"0000000000000000000000000000000é9", "0000000000000000000000000000000é"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ReplyToken(c.line), c.token);
  }
}

TEST(NumberReply, CutIsBoundedForAnyBytes) {
  // Stray continuation bytes, which no typed line holds, still count.
  const std::string line = "$F" + std::string(200, '\x9d');
  const std::optional<std::string_view> token = ReplyToken(line);
  ASSERT_TRUE(token);
  EXPECT_LE(token->size(), 4 * kReplyCharacters);
  EXPECT_EQ(ParseNumberReply(*token), std::nullopt);
}

TEST(NumberReply, KeepsLowBits) {
  // 70000 - 65536 = 4464, and below, 300 - 256 = 44.
  EXPECT_EQ(Low16(70000), 4464);
  EXPECT_EQ(Low16(-1), 65535);
  EXPECT_EQ(Low16(65536), 0);
  EXPECT_EQ(Low8(300), 44);
  EXPECT_EQ(Low8(257), 1);
  EXPECT_EQ(Low8(256), 0);
  EXPECT_EQ(Low8(-1), 255);
}

}  // namespace
}  // namespace psion
