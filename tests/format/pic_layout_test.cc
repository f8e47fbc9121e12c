/*
 * Pins down the bytes of the PIC header and bitmap descriptor and the arithmetic of the offset
 * field. Encoded values are compared with bytes written out by hand and then decoded again, so
 * that an error made alike in both directions still shows. Further tables cover the verdicts on
 * headers and the offsets of descriptors.
 */
#include "format/pic_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace psion {
namespace {

template <size_t N>
std::vector<uint8_t> V(const std::array<uint8_t, N>& bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(PicLayout, Header) {
  EXPECT_EQ(V(EncodeHeader({1})),
            (std::vector<uint8_t>{0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 0x01, 0x00}));
  EXPECT_EQ(V(EncodeHeader({0x1234})),
            (std::vector<uint8_t>{0x50, 0x49, 0x43, 0xDC, 0x30, 0x30, 0x34, 0x12}));
}

TEST(PicLayout, Descriptor) {
  EXPECT_EQ(V(EncodeDescriptor({0xB0FF, 10, 2, 4, 0})),
            (std::vector<uint8_t>{0xFF, 0xB0, 0x0A, 0x00, 0x02, 0x00, 0x04, 0x00, 0, 0, 0, 0}));
  // Nearly every byte differs from the others, so swapped fields or a wrong byte order can't go
  // unnoticed.
  EXPECT_EQ(V(EncodeDescriptor({0x0102, 0x0304, 0x0506, 0xFFFF, 0x0A0B0C0D})),
            (std::vector<uint8_t>{2, 1, 4, 3, 6, 5, 0xFF, 0xFF, 0x0D, 0x0C, 0x0B, 0x0A}));
}

TEST(PicLayout, DecodesWhatItEncodes) {
  // 0xFFFF and 0x8000 must come back as unsigned sizes, and -20 must keep its sign: from the end
  // of the first descriptor it points to the start of the file.
  const BitmapDescriptor descriptors[] = {
      {0xB0FF, 10, 2, 4, 0}, {0x0102, 0xFFFF, 0x8000, 0xFFFF, 0x7FFFFFFF}, {1, 2, 3, 4, -20}};
  for (const BitmapDescriptor& d : descriptors) {
    const BitmapDescriptor back = DecodeDescriptor(EncodeDescriptor(d));
    EXPECT_EQ(back.crc, d.crc);
    EXPECT_EQ(back.width, d.width);
    EXPECT_EQ(back.height, d.height);
    EXPECT_EQ(back.size, d.size);
    EXPECT_EQ(back.offset, d.offset);
  }
  const DecodedHeader header = DecodeHeader(EncodeHeader({0xFEDC}));
  EXPECT_EQ(header.verdict, HeaderVerdict::kSound);
  EXPECT_EQ(header.header.bitmap_count, 0xFEDC);
}

TEST(PicLayout, HeaderVerdicts) {
  struct Case {
    std::array<uint8_t, kHeaderBytes> bytes;
    HeaderVerdict verdict;
  };
  const Case cases[] = {
      {{'P', 'I', 'C', 0xDC, '0', '0', 2, 0}, HeaderVerdict::kSound},
      {{'P', 'I', 'C', 0xDC, '0', '1', 2, 0}, HeaderVerdict::kUnknownVersion},
      {{'P', 'I', 'C', 0xDC, 0, 0, 2, 0}, HeaderVerdict::kUnknownVersion},
      {{'P', 'I', 'C', 0xDD, '0', '0', 2, 0}, HeaderVerdict::kNotPic},
      {{'p', 'i', 'c', 0xDC, '0', '0', 2, 0}, HeaderVerdict::kNotPic},
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, HeaderVerdict::kNotPic},
  };
  for (const Case& c : cases) {
    const DecodedHeader header = DecodeHeader(c.bytes);
    EXPECT_EQ(header.verdict, c.verdict) << int{c.bytes[3]} << " " << c.bytes[5];
    // The count is decoded whatever the verdict: the last case gives 0x1A + 0x0A * 256 = 2586
    // though it isn't a PIC header.
    EXPECT_EQ(header.header.bitmap_count, c.bytes[6] | c.bytes[7] << 8);
  }
  const uint8_t signature[] = {'P', 'I', 'C', 0xDC};
  EXPECT_TRUE(HasPicSignature(signature));
  // Fewer than four bytes can't hold the signature; the answer is false.
  EXPECT_FALSE(HasPicSignature(std::span(signature).first(3)));
}

TEST(PicLayout, Offsets) {
  struct Case {
    int64_t count, index, before, offset;
  };
  const Case cases[] = {
      {1, 1, 0, 0},                 // the data follows the only descriptor
      {2, 1, 0, 12}, {2, 2, 6, 6},  // two bitmaps of 6 bytes
      {2, 1, 0, 12}, {2, 2, 4, 4},  // 2 x 8 then 3 x 16
      {2, 2, 6, 6},                 // 3 x 16 then 2 x 8
      {3, 1, 0, 24}, {3, 3, 20, 20},
  };
  // The index counts from 1, and the offset is 12 * (count - index) + before: for {2, 1, 0} one
  // descriptor still follows, which gives 12; for {3, 3, 20} none does, which leaves 20.
  for (const Case& c : cases) {
    EXPECT_EQ(DescriptorOffset(c.count, c.index, c.before), c.offset);
  }
}

}  // namespace
}  // namespace psion
