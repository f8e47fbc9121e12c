#include "format/crc16.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

#include "format/crc16_forms.h"

namespace psion {
namespace {

uint16_t Crc(std::string_view bytes, uint16_t crc = 0) {
  return Crc16Update({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, crc);
}

uint16_t BitwiseCrc(const std::vector<uint8_t>& bytes, uint16_t crc) {
  for (const uint8_t byte : bytes) {
    crc ^= static_cast<uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

TEST(Crc16, TableEntries) {
  EXPECT_EQ(kCrc16Table[0], 0x0000);
  EXPECT_EQ(kCrc16Table[1], 0x1021);
  EXPECT_EQ(kCrc16Table[2], 0x2042);
  EXPECT_EQ(kCrc16Table[3], 0x3063);
  EXPECT_EQ(kCrc16Table[255], 0x1EF0);
}

// The check value of CRC-16/XMODEM, from the CRC catalogue's entry for it.
TEST(Crc16, CheckValue) { EXPECT_EQ(Crc("123456789"), 0x31C3); }

TEST(Crc16, KnownRows) {
  EXPECT_EQ(Crc("\x8D\x01"), 0x7DE5);
  EXPECT_EQ(Crc("\x55\x03\xE0\x03"), 0xB0FF);
  EXPECT_EQ(Crc(std::string_view("\x55\x01\xAA\x00\x55\x01", 6)), 0xFA72);
  EXPECT_EQ(Crc(std::string_view("\x00\x00\xFF\x01\x00\x00", 6)), 0x7C93);
  EXPECT_EQ(Crc("", 0x1234), 0x1234);
}

TEST(Crc16, UpdateInPiecesEqualsWhole) {
  const std::string_view text = "The quick brown fox jumps over the lazy dog";
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(Crc(text.substr(cut), Crc(text.substr(0, cut))), Crc(text));
  }
}

TEST(Crc16, EveryFormAgreesWithBitwiseForm) {
  std::mt19937 random(3);
  for (size_t length = 0; length < 700; length += length < 100 ? 1 : 7) {
    std::vector<uint8_t> bytes(length);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    const uint16_t start = static_cast<uint16_t>(random());
    SCOPED_TRACE(length);
    const uint16_t expected = BitwiseCrc(bytes, start);
    ASSERT_EQ(Crc16Update(bytes, start), expected);
    ASSERT_EQ(Crc16UpdateTable(bytes, start), expected);
    if (Crc16FoldingAvailable() && length >= kFoldingMinimum) {
      ASSERT_EQ(Crc16UpdateFolded(bytes, start), expected);
    }
    if (Crc16WideFoldingAvailable() && length >= kWideFoldingMinimum) {
      ASSERT_EQ(Crc16UpdateFoldedWide(bytes, start), expected);
    }
  }
}

TEST(Crc16, OneFlippedByteChangesTheSum) {
  std::string bytes(64, '\x5A');
  const uint16_t stored = Crc(bytes);
  bytes[40] ^= 0x01;
  EXPECT_NE(Crc(bytes), stored);
}

}  // namespace
}  // namespace psion
