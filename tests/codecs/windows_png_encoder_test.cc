// PNG files written through the system's encoder, read back pixel for
// pixel through the system's decoder, beside the Linux build's libpng files
// of the same pictures.
#include <gtest/gtest.h>

#include <vector>

#include "codecs/png_encoder.h"
#include "format/unpack_row.h"
#include "tests/codecs/wic_pictures.h"

namespace psion::testing {
namespace {

// kLibpngTwoTones: 13x5, made by the Linux build's libpng writer.
constexpr uint8_t kLibpngTwoTones[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x0d, 0x00, 0x00, 0x00, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0xb6, 0xc3, 0x5b,
    0xbc, 0x00, 0x00, 0x00, 0x17, 0x49, 0x44, 0x41, 0x54, 0x08, 0x1d, 0x63, 0x08, 0x0d, 0x67, 0xf8,
    0xff, 0x9f, 0x21, 0x34, 0x9c, 0xe1, 0xff, 0x7f, 0x86, 0xd0, 0x70, 0x00, 0x2d, 0x0c, 0x06, 0x01,
    0xc9, 0x2e, 0x51, 0x6c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
// kLibpngThreeTones: 11x3, made by the Linux build's libpng writer.
constexpr uint8_t kLibpngThreeTones[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x0b, 0x00, 0x00, 0x00, 0x03, 0x08, 0x00, 0x00, 0x00, 0x00, 0x60,
    0x94, 0xaa, 0x97, 0x00, 0x00, 0x00, 0x1c, 0x49, 0x44, 0x41, 0x54, 0x08, 0x1d, 0x4d, 0xc1,
    0xb1, 0x01, 0x00, 0x00, 0x08, 0xc3, 0x20, 0x4e, 0xcf, 0xe7, 0x75, 0x15, 0x68, 0x9a, 0x26,
    0x96, 0x65, 0x99, 0xe7, 0x00, 0xf5, 0x84, 0x0a, 0x7a, 0x70, 0xae, 0xf9, 0x84, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// The pictures of the libpng files above.
uint8_t Tone(size_t x, size_t y, bool three_tones) {
  constexpr uint8_t kTones[] = {kBlack, kGray, kWhite};
  return three_tones ? kTones[(x * 7 + y * 3 + x * y) % 3]
                     : kTones[2 * ((x * 5 + y * 3 + x * y) % 2)];
}

struct MemorySink : ByteSink {
  bool Write(std::span<const uint8_t> more) override {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return true;
  }
  std::vector<uint8_t> bytes;
};

struct FailingSink : ByteSink {
  bool Write(std::span<const uint8_t>) override { return false; }
};

std::vector<uint8_t> Picture(uint16_t width, uint16_t height, bool three_tones) {
  std::vector<uint8_t> pixels;
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) pixels.push_back(Tone(x, y, three_tones));
  }
  return pixels;
}

bool Encode(ByteSink& out, uint16_t width, uint16_t height, bool three_tones, std::string& error) {
  PngMemory memory;
  const auto encoder = MakePngEncoder(out, memory);
  const std::vector<uint8_t> pixels = Picture(width, height, three_tones);
  bool good = encoder->Begin(width, height, three_tones);
  for (size_t y = 0; good && y < height; ++y) {
    good = encoder->Row(std::span(pixels).subspan(y * width, width));
  }
  good = good && encoder->End();
  error = encoder->error();
  return good;
}

// Bit depth and colour type, from the PNG's header chunk.
std::pair<int, int> DepthAndType(const std::vector<uint8_t>& png) {
  if (png.size() < 26) return {-1, -1};
  return {png[24], png[25]};
}

TEST(WindowsPngEncoder, ReadsBackPixelForPixelInGrayOfItsDepth) {
  struct Case {
    uint16_t width, height;
    bool three_tones;
  };
  const Case cases[] = {{13, 5, false}, {11, 3, true},  {1, 1, false}, {8, 2, false},
                        {17, 9, false}, {640, 3, true}, {9, 1, true}};
  for (const Case& c : cases) {
    MemorySink out;
    std::string error;
    ASSERT_TRUE(Encode(out, c.width, c.height, c.three_tones, error)) << error;
    EXPECT_EQ(DepthAndType(out.bytes), std::make_pair(c.three_tones ? 8 : 1, 0)) << c.width;
    const WicDecoded read = DecodeWithWic(out.bytes);
    ASSERT_EQ(read.error, "") << c.width;
    EXPECT_EQ(read.container, GUID_ContainerFormatPng);
    ASSERT_EQ(read.width, c.width);
    ASSERT_EQ(read.height, c.height);
    EXPECT_EQ(read.gray, Picture(c.width, c.height, c.three_tones)) << c.width << "x" << c.height;
  }
}

TEST(WindowsPngEncoder, TheSameAsTheLinuxBuildsLibpngFiles) {
  struct Case {
    std::span<const uint8_t> libpng;
    uint16_t width, height;
    bool three_tones;
  };
  const Case cases[] = {{kLibpngTwoTones, 13, 5, false}, {kLibpngThreeTones, 11, 3, true}};
  for (const Case& c : cases) {
    MemorySink out;
    std::string error;
    ASSERT_TRUE(Encode(out, c.width, c.height, c.three_tones, error)) << error;
    const std::vector<uint8_t> theirs(c.libpng.begin(), c.libpng.end());
    EXPECT_EQ(DepthAndType(out.bytes), DepthAndType(theirs));
    const WicDecoded ours_read = DecodeWithWic(out.bytes);
    const WicDecoded theirs_read = DecodeWithWic(theirs);
    ASSERT_EQ(theirs_read.error, "");
    EXPECT_EQ(ours_read.format, theirs_read.format);
    EXPECT_EQ(ours_read.gray, theirs_read.gray);
    EXPECT_EQ(theirs_read.gray, Picture(c.width, c.height, c.three_tones));
  }
}

// A picture whose file is many times the encoder's blocks of copying: the
// scratch file hands it on whole.
TEST(WindowsPngEncoder, ALargeFileReachesTheSinkWhole) {
  constexpr uint16_t kWidth = 4000;
  constexpr uint16_t kHeight = 300;
  constexpr uint8_t kTones[] = {kBlack, kGray, kWhite};
  std::vector<uint8_t> pixels(size_t{kWidth} * kHeight);
  uint32_t state = 1;
  for (uint8_t& pixel : pixels) {
    state = state * 1103515245 + 12345;  // noise, which packs badly
    pixel = kTones[(state >> 16) % 3];
  }
  MemorySink out;
  PngMemory memory;
  const auto encoder = MakePngEncoder(out, memory);
  bool good = encoder->Begin(kWidth, kHeight, true);
  for (size_t y = 0; good && y < kHeight; ++y) {
    good = encoder->Row(std::span(pixels).subspan(y * kWidth, kWidth));
  }
  ASSERT_TRUE(good && encoder->End()) << encoder->error();
  EXPECT_GT(out.bytes.size(), size_t{4} * 64 * 1024);
  const WicDecoded read = DecodeWithWic(out.bytes);
  ASSERT_EQ(read.error, "");
  EXPECT_TRUE(read.gray == pixels);
}

TEST(WindowsPngEncoder, ASinkThatFailsIsReported) {
  FailingSink out;
  std::string error;
  EXPECT_FALSE(Encode(out, 13, 5, false, error));
  EXPECT_EQ(error, "cannot be written");
}

}  // namespace
}  // namespace psion::testing
