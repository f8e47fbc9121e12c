// The Windows decoders read back pixel for pixel: pictures of each kind
// made through WIC (or, where WIC writes none, small files of bytes), laid
// over white and weighed to gray as on Linux; the EXIF orientation; faults.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "codecs/bmp_reader.h"
#include "codecs/picture_decoder.h"
#include "imaging/luma.h"
#include "tests/codecs/wic_pictures.h"

namespace psion::testing {
namespace {

constexpr UINT kWidth = 16;
constexpr UINT kHeight = 16;

// Blocks of 8 x 8 of one colour each, so that JPEG keeps them nearly;
// alpha from opaque to clear along each row's blocks.
std::vector<uint8_t> Bgra(bool alpha) {
  constexpr uint8_t kColours[4][4] = {
      {40, 200, 90, 255}, {250, 10, 30, 160}, {0, 0, 0, 60}, {128, 128, 255, 0}};
  std::vector<uint8_t> bgra;
  for (UINT y = 0; y < kHeight; ++y) {
    for (UINT x = 0; x < kWidth; ++x) {
      const uint8_t* c = kColours[(y / 8) * 2 + x / 8];
      bgra.insert(bgra.end(), {c[0], c[1], c[2], alpha ? c[3] : uint8_t{255}});
    }
  }
  return bgra;
}

std::vector<uint8_t> Bgr(const std::vector<uint8_t>& bgra) {
  std::vector<uint8_t> bgr;
  for (size_t i = 0; i < bgra.size(); i += 4)
    bgr.insert(bgr.end(), {bgra[i], bgra[i + 1], bgra[i + 2]});
  return bgr;
}

std::vector<uint8_t> GrayOverWhite(std::span<const uint8_t> bgra) {
  std::vector<uint8_t> gray;
  for (size_t i = 0; i < bgra.size(); i += 4) {
    const uint8_t a = bgra[i + 3];
    gray.push_back(
        Luma(OverWhite(bgra[i + 2], a), OverWhite(bgra[i + 1], a), OverWhite(bgra[i], a)));
  }
  return gray;
}

std::vector<uint8_t> Made(const GUID& container, bool alpha) {
  const std::vector<uint8_t> bgra = Bgra(alpha);
  if (alpha)
    return EncodeWithWic(container, GUID_WICPixelFormat32bppBGRA, kWidth, kHeight, kWidth * 4,
                         bgra);
  return EncodeWithWic(container, GUID_WICPixelFormat24bppBGR, kWidth, kHeight, kWidth * 3,
                       Bgr(bgra));
}

// 3 x 2, colours black, red, green and blue, blue transparent: made by giflib.
constexpr uint8_t kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0x91,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00,
                            0x00, 0x00, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x03, 0x00,
                            0x2c, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x02,
                            0x04, 0x44, 0x34, 0x01, 0x05, 0x00, 0x3b};

TEST(WindowsPictureDecoder, EachKindOverWhiteAndWeighedToGray) {
  struct Case {
    const char* name;
    GUID container;
    bool alpha;
    PictureKind kind;
  };
  const Case cases[] = {{"PNG", GUID_ContainerFormatPng, true, PictureKind::kPng},
                        {"PNG", GUID_ContainerFormatPng, false, PictureKind::kPng},
                        {"BMP", GUID_ContainerFormatBmp, false, PictureKind::kBmp},
                        {"TIFF", GUID_ContainerFormatTiff, false, PictureKind::kTiff}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = Made(c.container, c.alpha);
    ASSERT_FALSE(bytes.empty()) << c.name;
    const ProbeResult probe = ProbePicture(bytes);
    ASSERT_EQ(probe.fault, DecodeFault::kNone) << c.name << ": " << probe.detail;
    EXPECT_EQ(probe.info.kind, c.kind);
    EXPECT_EQ(probe.info.stored.width, kWidth);
    EXPECT_EQ(probe.info.stored.height, kHeight);
    EXPECT_EQ(probe.info.orientation, kUpright);
    const DecodeResult decoded = DecodePicture(bytes, {1, 1});
    ASSERT_EQ(decoded.fault, DecodeFault::kNone) << c.name << ": " << decoded.detail;
    EXPECT_EQ(decoded.picture.width, kWidth);
    EXPECT_EQ(decoded.picture.height, kHeight);
    EXPECT_EQ(decoded.picture.pixels, GrayOverWhite(Bgra(c.alpha))) << c.name << " " << c.alpha;
  }
}

// JPEG is lossy: exactly what WIC's own pixels weigh to, and near the colours given.
TEST(WindowsPictureDecoder, JpegAsWicDecodesIt) {
  const std::vector<uint8_t> bytes = Made(GUID_ContainerFormatJpeg, false);
  ASSERT_FALSE(bytes.empty());
  const DecodeResult decoded = DecodePicture(bytes, {kWidth, kHeight});  // whole
  ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
  const WicDecoded wic = DecodeWithWic(bytes);
  ASSERT_EQ(wic.error, "");
  EXPECT_EQ(decoded.picture.pixels, GrayOverWhite(wic.bgra));
  const std::vector<uint8_t> given = GrayOverWhite(Bgra(false));
  ASSERT_EQ(decoded.picture.pixels.size(), given.size());
  // Colour is kept at half size, which blurs the blocks' edges a little.
  for (size_t i = 0; i < given.size(); ++i) {
    EXPECT_NEAR(decoded.picture.pixels[i], given[i], 16) << "pixel " << i;
  }
  EXPECT_EQ(ProbePicture(bytes).info.kind, PictureKind::kJpeg);
}

// The same on a screen of 5 x 4, the frame at (1, 1).
constexpr uint8_t kGifOnScreen[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x05, 0x00, 0x04, 0x00, 0x91, 0x00, 0x00,
    0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x21,
    0xf9, 0x04, 0x01, 0x00, 0x00, 0x03, 0x00, 0x2c, 0x01, 0x00, 0x01, 0x00, 0x03,
    0x00, 0x02, 0x00, 0x00, 0x02, 0x04, 0x44, 0x34, 0x01, 0x05, 0x00, 0x3b};

// The first frame in its place on the logical screen, as on Linux; the
// screen around it white.
TEST(WindowsPictureDecoder, GifsFrameInItsPlaceOnTheScreen) {
  const ProbeResult probe = ProbePicture(kGifOnScreen);
  ASSERT_EQ(probe.fault, DecodeFault::kNone) << probe.detail;
  EXPECT_EQ(probe.info.stored.width, 5u);
  EXPECT_EQ(probe.info.stored.height, 4u);
  const DecodeResult decoded = DecodePicture(kGifOnScreen, {1, 1});
  ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
  const uint8_t red = Luma(255, 0, 0);
  const uint8_t green = Luma(0, 255, 0);
  // clang-format off
  EXPECT_EQ(decoded.picture.pixels, (std::vector<uint8_t>{
      255, 255, 255,   255, 255,
      255, 0,   red,   green, 255,
      255, 255, red,   0,   255,
      255, 255, 255,   255, 255}));
  // clang-format on
  std::vector<uint8_t> no_screen(std::begin(kGifOnScreen), std::end(kGifOnScreen));
  no_screen[6] = no_screen[7] = 0;
  EXPECT_EQ(ProbePicture(no_screen).detail, "damaged GIF: no screen size");
}

TEST(WindowsPictureDecoder, GifsTransparentColourIsWhite) {
  const ProbeResult probe = ProbePicture(kGif);
  ASSERT_EQ(probe.fault, DecodeFault::kNone) << probe.detail;
  EXPECT_EQ(probe.info.kind, PictureKind::kGif);
  const DecodeResult decoded = DecodePicture(kGif, {1, 1});
  ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
  ASSERT_EQ(decoded.picture.width, 3u);
  ASSERT_EQ(decoded.picture.height, 2u);
  const uint8_t red = Luma(255, 0, 0);
  const uint8_t green = Luma(0, 255, 0);
  EXPECT_EQ(decoded.picture.pixels, (std::vector<uint8_t>{0, red, green, 255, red, 0}));
}

void Put16(std::vector<uint8_t>& out, unsigned value) {
  out.insert(out.end(), {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}

void Put32(std::vector<uint8_t>& out, unsigned value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

// An image directory entry of one SHORT or LONG value, little-endian.
void PutEntry(std::vector<uint8_t>& out, unsigned tag, unsigned type, unsigned value) {
  Put16(out, tag);
  Put16(out, type);
  Put32(out, 1);
  if (type == 3) {
    Put16(out, value);
    Put16(out, 0);
  } else {
    Put32(out, value);
  }
}

constexpr unsigned kShort = 3;
constexpr unsigned kLong = 4;
constexpr unsigned kOrientationTag = 274;

// A JPEG with an APP1 segment of EXIF data that holds `orientation`.
std::vector<uint8_t> JpegWithOrientation(unsigned orientation) {
  std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
  Put16(tiff, 1);
  PutEntry(tiff, kOrientationTag, kShort, orientation);
  Put32(tiff, 0);
  std::vector<uint8_t> app1 = {0xff, 0xe1};
  const size_t length = 2 + 6 + tiff.size();
  app1.insert(app1.end(), {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
  app1.insert(app1.end(), {'E', 'x', 'i', 'f', 0, 0});
  app1.insert(app1.end(), tiff.begin(), tiff.end());
  std::vector<uint8_t> jpeg = Made(GUID_ContainerFormatJpeg, false);
  if (jpeg.size() > 2) jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  return jpeg;
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xffffffff;
  for (const uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xedb88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// A PNG with an eXIf chunk that holds `orientation`, after its header.
std::vector<uint8_t> PngWithOrientation(unsigned orientation) {
  std::vector<uint8_t> chunk = {'e', 'X', 'I', 'f', 'I', 'I', 42, 0, 8, 0, 0, 0};
  Put16(chunk, 1);
  PutEntry(chunk, kOrientationTag, kShort, orientation);
  Put32(chunk, 0);
  const uint32_t crc = Crc32(chunk);
  const auto length = static_cast<uint32_t>(chunk.size() - 4);
  chunk.insert(chunk.begin(), {0, 0, 0, static_cast<uint8_t>(length)});
  chunk.insert(chunk.end(), {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                             static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)});
  std::vector<uint8_t> png = Made(GUID_ContainerFormatPng, false);
  constexpr size_t kAfterHeader = 8 + 25;
  if (png.size() > kAfterHeader) png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
  return png;
}

// An uncompressed 8-bit gray TIFF of 3 x 2 pixels in one strip.
std::vector<uint8_t> GrayTiff(unsigned orientation, unsigned bits, unsigned width,
                              const std::vector<uint8_t>& pixels) {
  constexpr unsigned kEntries = 10;
  constexpr unsigned kData = 8 + 2 + 12 * kEntries + 4;
  const auto bytes = static_cast<unsigned>(pixels.size());
  std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
  Put16(tiff, kEntries);
  PutEntry(tiff, 256, kShort, width);
  PutEntry(tiff, 257, kShort, bytes * 8 / bits / width);  // height
  PutEntry(tiff, 258, kShort, bits);                      // a sample
  PutEntry(tiff, 259, kShort, 1);                         // no compression
  PutEntry(tiff, 262, kShort, 1);                         // 0 is black
  PutEntry(tiff, 273, kLong, kData);
  PutEntry(tiff, kOrientationTag, kShort, orientation);
  PutEntry(tiff, 277, kShort, 1);                         // samples a pixel
  PutEntry(tiff, 278, kShort, bytes * 8 / bits / width);  // rows a strip
  PutEntry(tiff, 279, kLong, bytes);
  Put32(tiff, 0);
  tiff.insert(tiff.end(), pixels.begin(), pixels.end());
  return tiff;
}

// 3 x 2 pixels in one strip.
std::vector<uint8_t> GrayTiff(unsigned orientation) {
  return GrayTiff(orientation, 8, 3, {0, 50, 100, 150, 200, 250});
}

TEST(WindowsPictureDecoder, TheExifOrientationOfJpegTiffAndPng) {
  struct Case {
    std::vector<uint8_t> bytes;
    int orientation;
  };
  const Case cases[] = {{JpegWithOrientation(6), 6},
                        {JpegWithOrientation(3), 3},
                        {JpegWithOrientation(9), kUpright},
                        {JpegWithOrientation(0), kUpright},
                        {GrayTiff(8), 8},
                        {GrayTiff(2), 2},
                        {GrayTiff(11), kUpright},
                        {PngWithOrientation(5), 5},
                        {PngWithOrientation(0), kUpright}};
  for (const Case& c : cases) {
    const ProbeResult probe = ProbePicture(c.bytes);
    ASSERT_EQ(probe.fault, DecodeFault::kNone) << probe.detail;
    EXPECT_EQ(probe.info.orientation, c.orientation);
  }
  const DecodeResult png = DecodePicture(PngWithOrientation(5), {1, 1});
  ASSERT_EQ(png.fault, DecodeFault::kNone) << png.detail;
  EXPECT_EQ(png.picture.pixels, GrayOverWhite(Bgra(false)));
  // The pixels as stored: orientation is the caller's to apply.
  const DecodeResult tiff = DecodePicture(GrayTiff(8), {1, 1});
  ASSERT_EQ(tiff.fault, DecodeFault::kNone) << tiff.detail;
  EXPECT_EQ(tiff.picture.width, 3u);
  EXPECT_EQ(tiff.picture.pixels, (std::vector<uint8_t>{0, 50, 100, 150, 200, 250}));
}

// Taller than a band of rows, the last band short: every row in its place.
TEST(WindowsPictureDecoder, RowsInTheirPlacesAcrossBands) {
  constexpr UINT kWide = 37;
  constexpr UINT kTall = 150;
  std::vector<uint8_t> gray;
  for (UINT y = 0; y < kTall; ++y) {
    for (UINT x = 0; x < kWide; ++x) gray.push_back(static_cast<uint8_t>(x * 3 + y * 5));
  }
  for (const GUID& container : {GUID_ContainerFormatPng, GUID_ContainerFormatTiff}) {
    const std::vector<uint8_t> bytes =
        EncodeWithWic(container, GUID_WICPixelFormat8bppGray, kWide, kTall, kWide, gray);
    ASSERT_FALSE(bytes.empty());
    const DecodeResult decoded = DecodePicture(bytes, {1, 1});
    ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
    EXPECT_EQ(decoded.picture.width, kWide);
    EXPECT_EQ(decoded.picture.height, kTall);
    EXPECT_EQ(decoded.picture.pixels, gray);
  }
}

// 16 bits a channel brought to 8 by rounding, as libpng's scale_16 does on
// Linux: 0x12f0 is 19 (its high byte, 18, would be the truncation).
TEST(WindowsPictureDecoder, SixteenBitsRoundedToEight) {
  const std::vector<uint16_t> values = {0x12f0, 0xffff, 0x0000, 0x8080, 0x807f, 0x7f80, 0x0081};
  // A 16-bit gray PNG of those values, 7 x 1, made by zlib and by hand.
  constexpr uint8_t kPng16[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00, 0x00,
      0x00, 0x67, 0xf0, 0x37, 0x51, 0x00, 0x00, 0x00, 0x17, 0x49, 0x44, 0x41, 0x54, 0x78,
      0xda, 0x63, 0x10, 0xfa, 0xf0, 0xff, 0x3f, 0x03, 0x43, 0x43, 0x43, 0x43, 0x7d, 0x7d,
      0x03, 0x43, 0x23, 0x00, 0x35, 0x1c, 0x06, 0x80, 0x3b, 0xcc, 0x9b, 0xd4, 0x00, 0x00,
      0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  std::vector<uint8_t> little_endian;
  std::vector<uint8_t> expected;
  for (const uint16_t value : values) {
    little_endian.insert(little_endian.end(),
                         {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
    expected.push_back(static_cast<uint8_t>((value * 255u + 32895u) >> 16));
  }
  const std::vector<uint8_t> png(std::begin(kPng16), std::end(kPng16));
  const auto width = static_cast<unsigned>(values.size());
  for (const auto& bytes : {png, GrayTiff(kUpright, 16, width, little_endian)}) {
    const DecodeResult decoded = DecodePicture(bytes, {1, 1});
    ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
    EXPECT_EQ(decoded.picture.pixels, expected);
  }
}

// 8 x 8 of 25% cyan, 50% magenta and 20% black, stored inverted as Adobe's
// CMYK JPEGs are (its APP14 segment says so): made by ImageMagick.
constexpr uint8_t kCmykJpeg[] = {
    0xff, 0xd8, 0xff, 0xee, 0x00, 0x0e, 0x41, 0x64, 0x6f, 0x62, 0x65, 0x00, 0x64, 0x00, 0x00, 0x00,
    0x00, 0x02, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xff, 0xc0, 0x00, 0x14,
    0x08, 0x00, 0x08, 0x00, 0x08, 0x04, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0x04,
    0x11, 0x00, 0xff, 0xc4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x0a, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff,
    0xc4, 0x00, 0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x08, 0x09, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0e,
    0x04, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x04, 0x00, 0x00, 0x3f, 0x00, 0x3b, 0xd1, 0x5c, 0x4f,
    0x53, 0x03, 0xff, 0xd9};

// Inks to light as on Linux: (255 - ink) * (255 - black) / 255 rounded,
// then weighed: cyan 63, magenta 128, black 51 give 129.
TEST(WindowsPictureDecoder, CmykInksToLightAsOnLinux) {
  const ProbeResult probe = ProbePicture(kCmykJpeg);
  ASSERT_EQ(probe.fault, DecodeFault::kNone) << probe.detail;
  const DecodeResult decoded = DecodePicture(kCmykJpeg, {8, 8});  // whole
  ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
  EXPECT_EQ(decoded.picture.pixels, std::vector<uint8_t>(64, 129));
}

// Each thread starts COM for itself, as inkroad's -j needs.
TEST(WindowsPictureDecoder, DecodesOnThreadsOfItsOwn) {
  const std::vector<uint8_t> bytes = Made(GUID_ContainerFormatPng, true);
  const std::vector<uint8_t> expected = GrayOverWhite(Bgra(true));
  std::vector<std::vector<uint8_t>> decoded(4);
  std::vector<std::thread> threads;
  threads.reserve(decoded.size());
  for (auto& pixels : decoded) {
    threads.emplace_back([&bytes, &pixels] {
      pixels = DecodePicture(bytes, {1, 1}).picture.pixels;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& pixels : decoded) EXPECT_EQ(pixels, expected);
}

// A HEIC (its first box alone) where Windows has no HEIF codec, as under
// wine: said to be a HEIC and what adds the codec, not called damaged.
TEST(WindowsPictureDecoder, AKindWithoutItsCodecIsSaid) {
  const std::string box(
      "\0\0\0\x18"
      "ftypheic\0\0\0\0mif1heic",
      24);
  const std::vector<uint8_t> heic(box.begin(), box.end());
  const DecodeResult decoded = DecodePicture(heic, {1, 1});
  if (decoded.fault == DecodeFault::kUnsupported) {
    EXPECT_EQ(decoded.detail,
              "a HEIC picture, and this Windows has no HEIC codec (Microsoft's HEIF and HEVC "
              "Video Extensions add it)");
  } else {
    EXPECT_EQ(decoded.fault, DecodeFault::kDamaged);  // a Windows with the codec
    EXPECT_EQ(decoded.detail.rfind("damaged HEIC: ", 0), 0u) << decoded.detail;
  }
}

TEST(WindowsPictureDecoder, WhatIsNoPictureOrIsDamagedIsSaid) {
  const std::vector<uint8_t> png = Made(GUID_ContainerFormatPng, true);
  const std::vector<uint8_t> signature(png.begin(), png.begin() + 8);
  const std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', '\n'};
  const std::vector<uint8_t> icon = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
  for (const auto& bytes : {text, icon, std::vector<uint8_t>{}}) {
    EXPECT_EQ(ProbePicture(bytes).fault, DecodeFault::kNotAPicture);
    const DecodeResult decoded = DecodePicture(bytes, {1, 1});
    EXPECT_EQ(decoded.fault, DecodeFault::kNotAPicture);
    EXPECT_EQ(decoded.detail, "not a PNG, JPEG, GIF, BMP, TIFF, WebP, HEIC or netpbm picture");
  }
  const std::vector<uint8_t> p7 = {'P', '7', '\n', '1', ' ', '1', '\n'};
  EXPECT_EQ(DecodePicture(p7, {1, 1}).detail, "a netpbm PAM picture (P7) is not read");
  const ProbeResult probe = ProbePicture(signature);
  EXPECT_EQ(probe.fault, DecodeFault::kDamaged);
  EXPECT_EQ(probe.detail.rfind("damaged PNG: ", 0), 0u) << probe.detail;
  const DecodeResult decoded = DecodePicture(cut, {1, 1});
  EXPECT_EQ(decoded.fault, DecodeFault::kDamaged);
  EXPECT_EQ(decoded.detail.rfind("damaged PNG: ", 0), 0u) << decoded.detail;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Each netpbm kind through the portable reader, as on Linux: PBM's 1 is
// black, a maxval other than 255 scaled, colour weighed to gray.
TEST(WindowsPictureDecoder, NetpbmAsOnLinux) {
  struct Case {
    std::string bytes;
    unsigned width;
    std::vector<uint8_t> gray;
  };
  const Case cases[] = {
      {"P1\n3 1\n1 0 1\n", 3, {0, 255, 0}},
      {"P2\n# a comment\n2 1\n4\n0 4\n", 2, {0, 255}},
      {"P3\n2 1\n255\n255 0 0 0 0 255\n", 2, {Luma(255, 0, 0), Luma(0, 0, 255)}},
      {std::string("P4\n3 1\n") + '\xa0', 3, {0, 255, 0}},
      {std::string("P5\n2 1\n255\n") + '\x0a' + '\xc8', 2, {10, 200}},
      {std::string("P6\n1 1\n255\n") + '\0' + '\xff' + '\0', 1, {Luma(0, 255, 0)}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = Bytes(c.bytes);
    const ProbeResult probe = ProbePicture(bytes);
    ASSERT_EQ(probe.fault, DecodeFault::kNone) << c.bytes << ": " << probe.detail;
    EXPECT_EQ(probe.info.kind, PictureKind::kNetpbm);
    EXPECT_EQ(probe.info.stored.width, c.width);
    EXPECT_EQ(probe.info.stored.height, 1u);
    const DecodeResult decoded = DecodePicture(bytes, {1, 1});
    ASSERT_EQ(decoded.fault, DecodeFault::kNone) << c.bytes << ": " << decoded.detail;
    EXPECT_EQ(decoded.picture.width, c.width);
    EXPECT_EQ(decoded.picture.pixels, c.gray) << c.bytes;
  }
  const DecodeResult cut = DecodePicture(Bytes("P5\n2 2\n255\n\x01"), {1, 1});
  EXPECT_EQ(cut.fault, DecodeFault::kDamaged) << cut.detail;
  EXPECT_FALSE(cut.detail.empty());
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A BMP of a BITMAPINFOHEADER (40 bytes) or, with masks, a V3 header (56),
// the palette (BGRX) and the rows as given.
struct BmpParts {
  int32_t width;
  int32_t height;  // negative: top row first
  uint16_t bits;
  uint32_t compression;
  std::vector<uint32_t> masks;  // none or red, green, blue, alpha
  std::vector<uint8_t> palette;
  std::vector<uint8_t> rows;
};

std::vector<uint8_t> BmpOf(const BmpParts& p) {
  const size_t header = p.masks.empty() ? 40 : 56;
  const size_t data = 14 + header + p.palette.size();
  std::vector<uint8_t> b(data);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(data + p.rows.size()));
  Put32(b, 10, static_cast<uint32_t>(data));
  Put32(b, 14, static_cast<uint32_t>(header));
  Put32(b, 18, static_cast<uint32_t>(p.width));
  Put32(b, 22, static_cast<uint32_t>(p.height));
  Put16(b, 26, 1);
  Put16(b, 28, p.bits);
  Put32(b, 30, p.compression);
  Put32(b, 34, static_cast<uint32_t>(p.rows.size()));
  Put32(b, 46, static_cast<uint32_t>(p.palette.size() / 4));
  for (size_t i = 0; i < p.masks.size(); ++i) Put32(b, 54 + 4 * i, p.masks[i]);
  std::copy(p.palette.begin(), p.palette.end(), b.begin() + 14 + static_cast<long>(header));
  b.insert(b.end(), p.rows.begin(), p.rows.end());
  return b;
}

// BMPs where WIC's own reader and the portable one may part: 5-bit
// channels, alpha in bit fields, run-length rows that leave pixels unset,
// an index past the palette, top row first. On Windows each is read by
// the portable reader, so it gives Linux's pixels byte for byte.
TEST(WindowsPictureDecoder, BmpIsThePortableReaders) {
  const std::vector<uint8_t> gray4 = {0, 0, 0, 0, 128, 128, 128, 0, 255, 255, 255, 0};
  const BmpParts cases[] = {
      {2, 2, 16, 0, {}, {}, {0xFF, 0x7F, 0x1F, 0x00, 0xE0, 0x03, 0x10, 0x42}},
      {2, 1, 32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, {0, 0, 255, 128, 9, 9, 9, 0}},
      {4, 2, 8, 1, {}, gray4, {2, 1, 0, 2, 1, 1, 1, 2, 0, 1}},  // a skip leaves white
      {3, -2, 8, 0, {}, gray4, {0, 1, 2, 0, 2, 3, 1, 0}},       // 3: past the palette
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<uint8_t> bytes = BmpOf(cases[i]);
    const DecodeResult portable = DecodeBmp(bytes);
    ASSERT_EQ(portable.fault, DecodeFault::kNone) << i << ": " << portable.detail;
    const ProbeResult probe = ProbePicture(bytes);
    ASSERT_EQ(probe.fault, DecodeFault::kNone) << i << ": " << probe.detail;
    EXPECT_EQ(probe.info.kind, PictureKind::kBmp);
    const DecodeResult decoded = DecodePicture(bytes, {1, 1});
    ASSERT_EQ(decoded.fault, DecodeFault::kNone) << i << ": " << decoded.detail;
    EXPECT_EQ(decoded.picture.width, portable.picture.width) << i;
    EXPECT_EQ(decoded.picture.height, portable.picture.height) << i;
    EXPECT_EQ(decoded.picture.pixels, portable.picture.pixels) << i;
  }
  // Read back, not only compared: 5-bit white and blue, and half a red over white.
  const DecodeResult five = DecodePicture(BmpOf(cases[0]), {1, 1});
  EXPECT_EQ(five.picture.pixels[2], 255);  // the bottom row, stored first
  EXPECT_EQ(five.picture.pixels[3], Luma(0, 0, 255));
  const DecodeResult alpha = DecodePicture(BmpOf(cases[1]), {1, 1});
  EXPECT_EQ(alpha.picture.pixels[0], Luma(255, OverWhite(0, 128), OverWhite(0, 128)));
  EXPECT_EQ(alpha.picture.pixels[1], 255);
}

// A large JPEG is shrunk as it loads, to no less than asked on each side
// and at most twice it (or whole when that is asked); its gray kept.
TEST(WindowsPictureDecoder, JpegShrunkAsItLoads) {
  constexpr UINT kBigWidth = 400;
  constexpr UINT kBigHeight = 300;
  const std::vector<uint8_t> bgr(size_t{kBigWidth} * kBigHeight * 3, 100);
  const std::vector<uint8_t> bytes =
      EncodeWithWic(GUID_ContainerFormatJpeg, GUID_WICPixelFormat24bppBGR, kBigWidth, kBigHeight,
                    kBigWidth * 3, bgr);
  ASSERT_FALSE(bytes.empty());
  const PictureShape asked[] = {{1, 1}, {100, 60}, {60, 100}, {201, 10}, {400, 300}, {999, 1}};
  for (const PictureShape& at_least : asked) {
    const DecodeResult decoded = DecodePicture(bytes, at_least);
    ASSERT_EQ(decoded.fault, DecodeFault::kNone) << decoded.detail;
    const size_t width = decoded.picture.width;
    const size_t height = decoded.picture.height;
    const bool whole = at_least.width * 2 > kBigWidth || at_least.height * 2 > kBigHeight;
    const size_t floor_width = std::min<size_t>(at_least.width, kBigWidth);
    const size_t floor_height = std::min<size_t>(at_least.height, kBigHeight);
    EXPECT_GE(width, floor_width) << at_least.width << " x " << at_least.height;
    EXPECT_GE(height, floor_height) << at_least.width << " x " << at_least.height;
    // The side that binds the shrink is at most twice what was asked (or
    // the smallest shrink, an eighth).
    if (!whole) {
      EXPECT_TRUE(width <= std::max<size_t>(2 * at_least.width, kBigWidth / 8 + 1) ||
                  height <= std::max<size_t>(2 * at_least.height, kBigHeight / 8 + 1))
          << width << " x " << height << " for " << at_least.width << " x " << at_least.height;
    }
    EXPECT_LE(width, kBigWidth);
    ASSERT_EQ(decoded.picture.pixels.size(), width * height);
    for (size_t i = 0; i < decoded.picture.pixels.size(); ++i) {
      ASSERT_NEAR(decoded.picture.pixels[i], 100, 2) << "pixel " << i;
    }
  }
}

}  // namespace
}  // namespace psion::testing
