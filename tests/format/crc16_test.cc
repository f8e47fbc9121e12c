#include "format/crc16.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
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
  for (size_t length = 0; length < 1700; length += length < 100 ? 1 : 7) {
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
    if (Crc16WidestFoldingAvailable() && length >= kWidestFoldingMinimum) {
      ASSERT_EQ(Crc16UpdateFoldedWidest(bytes, start), expected);
    }
  }
}

TEST(Crc16, OneFlippedByteChangesTheSum) {
  std::string bytes(64, '\x5A');
  const uint16_t stored = Crc(bytes);
  bytes[40] ^= 0x01;
  EXPECT_NE(Crc(bytes), stored);
}

TEST(Crc16, CombineJoinsTwoStretchesWithoutReadingThem) {
  std::mt19937 random(7);
  // Lengths around the tables' bits, and one past 4 GiB that only zeros make.
  for (const size_t length_a : {0, 1, 5, 300}) {
    for (const size_t length_b : {0, 1, 2, 15, 16, 17, 255, 256, 4097, 70000}) {
      SCOPED_TRACE(std::to_string(length_a) + " + " + std::to_string(length_b));
      std::vector<uint8_t> bytes(length_a + length_b);
      for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
      const std::span<const uint8_t> all(bytes);
      const uint16_t a = Crc16Update(all.first(length_a), 0);
      const uint16_t b = Crc16Update(all.subspan(length_a), 0);
      const uint16_t whole = Crc16Update(all, 0);
      EXPECT_EQ(Crc16Combine(a, b, length_b), whole);
      // A stretch's CRC from the CRCs up to its start and its end.
      EXPECT_EQ(Crc16Combine(a, whole, length_b), b);
    }
  }
  // Appending zeros: what 5 GiB of them do, as 5 steps of 1 GiB each.
  const uint16_t a = Crc("123456789");
  const std::vector<uint8_t> zeros(size_t{1} << 20, 0);
  uint16_t by_reading = a;
  for (int i = 0; i < 3; ++i) by_reading = Crc16Update(zeros, by_reading);
  EXPECT_EQ(Crc16Combine(a, 0, 3u << 20), by_reading);
  uint16_t by_steps = a;
  for (int i = 0; i < 5; ++i) by_steps = Crc16Combine(by_steps, 0, uint64_t{1} << 30);
  EXPECT_EQ(Crc16Combine(a, 0, uint64_t{5} << 30), by_steps);
}

}  // namespace
}  // namespace psion
