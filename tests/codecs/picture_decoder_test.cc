// The Linux decoders behind codecs/picture_decoder.h, over pictures the
// libraries write: damage of every kind is refused, never filled in; the
// newer kinds give the pixels the road's gray rule gives; the first EXIF
// data of a JPEG decides its orientation.
#include "codecs/picture_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/inkroad/fixtures.h"
#include "tests/inkroad/newer_kinds.h"

namespace psion::testing {
namespace {

constexpr PictureShape kWhole{1u << 20, 1u << 20};

// Four colours side by side, a row of each, whose gray is known:
// (77 R + 150 G + 29 B + 128) >> 8 laid over white by alpha.
TestPicture Colours(int channels) {
  constexpr uint8_t kRgba[4][4] = {
      {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 0}};
  return MakePicture(8, 4, channels, [&](int x, int, int c) {
    const uint8_t* p = kRgba[x / 2];
    return channels == 1 ? p[0] : p[c];
  });
}
const std::vector<uint8_t> kOpaqueGray = {77, 77, 149, 149, 29, 29, 18, 18};
const std::vector<uint8_t> kGrayOverWhite = {77, 77, 149, 149, 29, 29, 255, 255};
const std::vector<uint8_t> kOneChannel = {255, 255, 0, 0, 0, 0, 10, 10};

std::vector<uint8_t> FirstRow(const GrayPicture& picture) {
  return {picture.pixels.begin(), picture.pixels.begin() + static_cast<long>(picture.width)};
}

TEST(PictureDecoder, NewerKindsReadAsTheGrayRuleSays) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    PictureKind kind;
    std::vector<uint8_t> first_row;
  };
  const Case cases[] = {
      {"tiff gray", EncodeTiff(Colours(1)), PictureKind::kTiff, kOneChannel},
      {"tiff rgb", EncodeTiff(Colours(3)), PictureKind::kTiff, kOpaqueGray},
      {"tiff rgba", EncodeTiff(Colours(4)), PictureKind::kTiff, kGrayOverWhite},
      {"webp rgb", EncodeWebp(Colours(3)), PictureKind::kWebp, kOpaqueGray},
      {"webp rgba", EncodeWebp(Colours(4)), PictureKind::kWebp, kGrayOverWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeResult probe = ProbePicture(c.bytes);
    ASSERT_EQ(probe.fault, DecodeFault::kNone) << probe.detail;
    EXPECT_EQ(probe.info.kind, c.kind);
    EXPECT_EQ(probe.info.stored.width, 8u);
    EXPECT_EQ(probe.info.stored.height, 4u);
    const DecodeResult decoded = DecodePicture(c.bytes, kWhole);
    ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
    ASSERT_EQ(decoded.picture.height, 4u);
    for (size_t y = 0; y < 4; ++y) {
      EXPECT_EQ(std::vector<uint8_t>(decoded.picture.pixels.begin() + static_cast<long>(8 * y),
                                     decoded.picture.pixels.begin() + static_cast<long>(8 * y + 8)),
                c.first_row)
          << "row " << y;
    }
  }
}

// HEVC is lossy even at its best: each pixel near its gray.
TEST(PictureDecoder, HeicReadNearItsPixels) {
  const TestPicture ramp = MakePicture(64, 32, 3, [](int x, int y, int c) {
    return static_cast<uint8_t>(c == 0 ? x * 4 : c == 1 ? y * 8 : 128);
  });
  const std::vector<uint8_t> heic = EncodeHeic(ramp);
  const ProbeResult probe = ProbePicture(heic);
  ASSERT_EQ(probe.fault, DecodeFault::kNone) << probe.detail;
  EXPECT_EQ(probe.info.kind, PictureKind::kHeic);
  const DecodeResult decoded = DecodePicture(heic, kWhole);
  ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
  ASSERT_EQ(decoded.picture.width, 64u);
  ASSERT_EQ(decoded.picture.height, 32u);
  int worst = 0;
  for (size_t i = 0; i < decoded.picture.pixels.size(); ++i) {
    const uint8_t* p = &ramp.pixels[3 * i];
    const int expected = (77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8;
    worst = std::max(worst, std::abs(expected - decoded.picture.pixels[i]));
  }
  EXPECT_LE(worst, 6);
}

// The orientation tag of a TIFF turns it as EXIF's does; the pixels come
// as stored.
TEST(PictureDecoder, TiffOrientationFromItsTag) {
  const std::vector<uint8_t> tiff = EncodeTiff(Colours(3), 6);
  EXPECT_EQ(ProbePicture(tiff).info.orientation, 6);
  EXPECT_EQ(FirstRow(DecodePicture(tiff, kWhole).picture), kOpaqueGray);
}

std::vector<uint8_t> App1Exif(int orientation) {
  std::vector<uint8_t> exif = {
      'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
      8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, static_cast<uint8_t>(orientation),
      0,   0,   0,   0,    0,    0};
  const size_t length = exif.size() + 2;
  exif.insert(exif.begin(),
              {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
  return exif;
}

// A segment put right after the start of image.
std::vector<uint8_t> WithFirst(std::vector<uint8_t> jpeg, const std::vector<uint8_t>& segment) {
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

TEST(PictureDecoder, TheFirstExifOfAJpegDecides) {
  const std::vector<uint8_t> turned = EncodeJpeg(Colours(3), 95, 6);
  EXPECT_EQ(ProbePicture(turned).info.orientation, 6);
  EXPECT_EQ(ProbePicture(WithFirst(turned, App1Exif(1))).info.orientation, 1);
  EXPECT_EQ(ProbePicture(WithFirst(EncodeJpeg(Colours(3)), App1Exif(8))).info.orientation, 8);
}

// Where a JPEG's scan data begins: past the start-of-scan segment.
size_t ScanData(const std::vector<uint8_t>& jpeg) {
  for (size_t at = 2; at + 4 <= jpeg.size();) {
    const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (jpeg[at + 1] == 0xDA) return at + 2 + length;
    at += 2 + length;
  }
  return jpeg.size();
}

std::vector<uint8_t> Half(std::vector<uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// A JPEG of several scans says what libjpeg holds of it: 64 coefficients
// of 2 bytes a block, each component's blocks rounded up to its sampling
// (100 x 100 in 4:2:0: 14 x 14 luma blocks and 7 x 7 of each chroma; in
// gray 13 x 13), also when it is cut after its first scan began. A
// baseline JPEG holds only rows.
TEST(PictureDecoder, SeveralScansWeighTheirCoefficients) {
  const auto photo = [](int channels) {
    return MakePicture(100, 100, channels, [](int x, int y, int c) {
      return static_cast<uint8_t>(x * 2 + y + c * 40);
    });
  };
  std::vector<uint8_t> cut = EncodeProgressiveJpeg(photo(3));
  cut.resize(cut.size() / 2);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t whole_bytes;
  };
  const Case cases[] = {
      {"baseline", EncodeJpeg(photo(3)), 0},
      {"progressive", EncodeProgressiveJpeg(photo(3)), uint64_t{14 * 14 + 2 * 7 * 7} * 128},
      {"progressive gray", EncodeProgressiveJpeg(photo(1)), uint64_t{13} * 13 * 128},
      {"progressive cut", cut, uint64_t{14 * 14 + 2 * 7 * 7} * 128},
      {"png", EncodePng(photo(1)), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeResult probe = ProbePicture(c.bytes);
    ASSERT_EQ(probe.fault, DecodeFault::kNone) << probe.detail;
    EXPECT_EQ(probe.info.whole_bytes, c.whole_bytes);
  }
}

// A picture decoded whole says what its decoder holds of it: WebP and
// HEIC the RGBA, 4 bytes a pixel; a lossless WebP its ARGB too (8), a lossy
// one with alpha its alpha plane (5). A GIF is read a line at a time onto
// the gray picture and holds no more.
TEST(PictureDecoder, WholePicturesWeighTheirBytes) {
  const auto photo = [](int channels) {
    return MakePicture(60, 40, channels, [](int x, int y, int c) {
      return static_cast<uint8_t>(c == 3 ? 100 + x : x * 4 + y + c * 40);
    });
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t whole_bytes;
  };
  const Case cases[] = {
      {"webp lossless", EncodeWebp(photo(3)), uint64_t{60} * 40 * 8},
      {"webp lossless alpha", EncodeWebp(photo(4)), uint64_t{60} * 40 * 8},
      {"webp lossy", EncodeLossyWebp(photo(3)), uint64_t{60} * 40 * 4},
      {"webp lossy alpha", EncodeLossyWebp(photo(4)), uint64_t{60} * 40 * 5},
      {"heic", EncodeHeic(photo(3)), uint64_t{60} * 40 * 4},
      {"gif", EncodeGif(photo(1)), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeResult probe = ProbePicture(c.bytes);
    ASSERT_EQ(probe.fault, DecodeFault::kNone) << probe.detail;
    EXPECT_EQ(probe.info.whole_bytes, c.whole_bytes);
  }
}

// A GIF's frame may claim more than its screen, whose size the limits
// weigh: what lies off the screen is never held, interlaced or not, and
// what lies on it is shown as it is.
TEST(PictureDecoder, GifFramesAreCutToTheirScreen) {
  const TestPicture frame =
      MakePicture(9, 30, 1, [](int x, int y, int) { return static_cast<uint8_t>(x * 20 + y * 3); });
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "in order");
    const DecodeResult decoded = DecodePicture(EncodeGifOnScreen(frame, 5, 7, interlaced), {5, 7});
    ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
    ASSERT_EQ(decoded.picture.width, 5u);
    ASSERT_EQ(decoded.picture.height, 7u);
    for (size_t y = 0; y < 7; ++y) {
      for (size_t x = 0; x < 5; ++x) {
        EXPECT_EQ(decoded.picture.pixels[y * 5 + x], frame.pixels[y * 9 + x]) << x << "," << y;
      }
    }
  }
}

// giflib may fail without saying why: that is damage all the same, never
// a picture of no rows.
TEST(PictureDecoder, AGifFailingWithoutAReasonIsDamaged) {
  std::ifstream in(PSION_TEST_DATA "/gif-that-fails-without-a-reason.gif", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(ProbePicture(bytes).fault, DecodeFault::kNone);
  const DecodeResult decoded = DecodePicture(bytes, {1, 1});
  EXPECT_EQ(decoded.fault, DecodeFault::kDamaged);
  EXPECT_EQ(decoded.detail, "damaged GIF: Failed to read from given file");
}

TEST(PictureDecoder, DamageIsNeverFilledIn) {
  const TestPicture photo = MakePicture(200, 100, 3, [](int x, int y, int c) {
    return static_cast<uint8_t>((x * 7 + y * 3 + c * 50) % 256);
  });
  std::vector<uint8_t> scan_cut = EncodeJpeg(photo);
  scan_cut.resize(ScanData(scan_cut) + 20);
  scan_cut.insert(scan_cut.end(), {0xFF, 0xD9});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string detail_start;
  };
  const Case cases[] = {
      {"jpeg scan cut, then its end", scan_cut, "damaged JPEG: Corrupt JPEG data"},
      {"jpeg cut", Half(EncodeJpeg(photo)), "damaged JPEG: Premature end of JPEG file"},
      {"tiff cut", Half(EncodeTiff(photo)), "damaged TIFF: "},
      {"webp cut", Half(EncodeWebp(photo)), "damaged WebP: "},
      {"heic cut", Half(EncodeHeic(photo)), "damaged HEIC: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult decoded = DecodePicture(c.bytes, kWhole);
    EXPECT_EQ(decoded.fault, DecodeFault::kDamaged);
    EXPECT_TRUE(decoded.detail.starts_with(c.detail_start)) << decoded.detail;
  }
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A BMP of 32 bits a pixel whose three masks take all 32: a gray of 32
// bits, white, black and half way.
std::vector<uint8_t> WideMaskBmp() {
  const uint32_t data = 14 + 40 + 12;
  std::vector<uint8_t> bmp = {'B', 'M'};
  Put32(bmp, data + 12);
  Put32(bmp, 0);
  Put32(bmp, data);
  for (const uint32_t v : {40u, 3u, 1u}) Put32(bmp, v);              // header size, width, height
  for (const uint8_t b : {1, 0, 32, 0}) bmp.push_back(b);            // planes, bits
  for (const uint32_t v : {3u, 12u, 0u, 0u, 0u, 0u}) Put32(bmp, v);  // BI_BITFIELDS
  for (int i = 0; i < 3; ++i) Put32(bmp, 0xFFFFFFFF);
  for (const uint32_t v : {0xFFFFFFFFu, 0u, 0x80000000u}) Put32(bmp, v);
  return bmp;
}

TEST(PictureDecoder, BmpMasksOfAllThirtyTwoBits) {
  const DecodeResult decoded = DecodePicture(WideMaskBmp(), kWhole);
  ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
  EXPECT_EQ(decoded.picture.pixels, (std::vector<uint8_t>{255, 0, 127}));
}

TEST(PictureDecoder, NotAPictureNamesEveryKindRead) {
  const std::vector<uint8_t> text = {'h', 'i', '\n'};
  EXPECT_EQ(ProbePicture(text).detail,
            "not a PNG, JPEG, GIF, BMP, TIFF, WebP, HEIC or netpbm picture");
}

}  // namespace
}  // namespace psion::testing
