#include "web/pic_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/pic_writer.h"
#include "format/unpack_row.h"
#include "tests/support/mbm_fixture.h"
#include "tests/support/series5_samples.h"
#include "web/page_api.h"

namespace psion {
namespace {

// Four planes, two pairs of different sizes: (13 x 5) and (9 x 3).
struct FourPlanes {
  std::vector<uint8_t> planes[4];
  BitmapShape shapes[4] = {{13, 5}, {13, 5}, {9, 3}, {9, 3}};

  FourPlanes() {
    for (size_t k = 0; k < 4; ++k) {
      const size_t count = shapes[k].width * shapes[k].height;
      for (size_t i = 0; i < count; ++i) planes[k].push_back((i * (k + 3)) % 5 < 2 ? 0 : 1);
    }
  }

  std::vector<uint8_t> Pic() const {
    std::vector<RawBitmap> bitmaps;
    for (size_t k = 0; k < 4; ++k) bitmaps.push_back({shapes[k], planes[k]});
    std::vector<uint8_t> pic(PicFileBytes(shapes));
    WritePicFile(bitmaps, pic);
    return pic;
  }

  // The three-tone rule: black wins over gray.
  std::vector<uint8_t> Tones(size_t black, size_t gray) const {
    std::vector<uint8_t> tones(planes[black].size());
    for (size_t i = 0; i < tones.size(); ++i) {
      tones[i] = planes[black][i] == 0 ? kBlack : planes[gray][i] == 0 ? kGray : kWhite;
    }
    return tones;
  }
};

std::vector<uint8_t> Drawn(PicReading& reading, size_t picture) {
  std::vector<uint8_t> pixels(size_t{reading.Width(picture)} * reading.Height(picture));
  reading.Draw(picture, pixels);
  return pixels;
}

TEST(PicReading, FourPlanesMakeTwoThreeTonePictures) {
  const FourPlanes four;
  PicReading reading("FOUR.PIC", four.Pic(), PairingMode::kAuto);
  ASSERT_TRUE(reading.is_pic());
  EXPECT_TRUE(reading.messages().empty());
  EXPECT_EQ(reading.listing().substr(0, 28), "FOUR.PIC: 4 bitmaps, 88 byte");
  ASSERT_EQ(reading.pictures().size(), 2u);
  EXPECT_EQ(Drawn(reading, 0), four.Tones(0, 1));
  EXPECT_EQ(Drawn(reading, 1), four.Tones(2, 3));  // the second pair, not only the first
}

TEST(PicReading, PairingNoneDrawsEachPlane) {
  const FourPlanes four;
  PicReading reading("FOUR.PIC", four.Pic(), PairingMode::kNone);
  ASSERT_EQ(reading.pictures().size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    std::vector<uint8_t> want;
    for (const uint8_t p : four.planes[k]) want.push_back(p == 0 ? kBlack : kWhite);
    EXPECT_EQ(Drawn(reading, k), want) << k;
  }
}

TEST(PicReading, Messages) {
  std::vector<uint8_t> flipped = FourPlanes().Pic();
  flipped[8 + 4 * 12 + 1] ^= 1;
  std::vector<uint8_t> three(FourPlanes().Pic());
  three[6] = 3;  // the count: the fourth descriptor becomes data
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    PairingMode mode;
    std::string first;
  };
  const Case cases[] = {
      {"flip", flipped, PairingMode::kAuto, "bitmap 1: the CRC does not match"},
      {"odd", three, PairingMode::kAll, "cannot pair every bitmap: the count is odd"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, PairingMode::kAuto, "not a PIC, MBM, AIF or Sketch file"},
  };
  for (const Case& c : cases) {
    PicReading reading(c.name, c.bytes, c.mode);
    ASSERT_FALSE(reading.messages().empty()) << c.name;
    bool found = false;
    for (const Finding& f : reading.messages()) found |= f.text.rfind(c.first, 0) == 0;
    EXPECT_TRUE(found) << c.name << ": " << reading.messages()[0].text;
  }
}

TEST(PageApi, ReadingNamesItsPictures) {
  const std::vector<uint8_t> pic = FourPlanes().Pic();
  struct Case {
    int mode;
    size_t picture;
    std::string name;
  };
  const Case cases[] = {{0, 0, "FOUR-1.PNG"}, {0, 1, "FOUR-2.PNG"}, {1, 3, "FOUR-4.PNG"}};
  for (const Case& c : cases) {
    PsionReading* reading = psion_read_pic("four.pic", pic.data(), pic.size(), c.mode);
    char out[32];
    EXPECT_EQ(psion_reading_picture_name(reading, c.picture, out, sizeof out), c.name.size());
    EXPECT_EQ(std::string(out), c.name);
    psion_reading_free(reading);
  }
  // One picture alone keeps the plain name.
  const uint8_t planes[16] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
  uint8_t two[8 + 24 + 4];
  psion_write_two_plane_pic(planes, 8, 1, two);
  PsionReading* reading = psion_read_pic("one.pic", two, sizeof two, 0);
  char out[32];
  ASSERT_EQ(psion_reading_picture_count(reading), 1u);
  EXPECT_EQ(psion_reading_picture_name(reading, 0, out, sizeof out), 7u);
  EXPECT_EQ(std::string(out), "ONE.PNG");
  psion_reading_free(reading);
}

}  // namespace
}  // namespace psion

namespace psion {
namespace {

// The page reads the Series 5 files as inkpeek does, and draws them in
// their own colours, an icon's mask as the opacity.
TEST(PicReading, Series5FilesInTheirColours) {
  const std::vector<uint8_t> car(std::begin(series5_samples::kCar),
                                 std::end(series5_samples::kCar));
  PicReading reading("car.mbm", car, PairingMode::kAuto);
  ASSERT_TRUE(reading.is_pic());
  EXPECT_TRUE(reading.messages().empty());
  EXPECT_EQ(reading.listing().substr(0, 42), "car.mbm: an MBM file, 1 bitmap, 440 bytes\n");
  ASSERT_EQ(reading.picture_count(), 1u);
  ASSERT_TRUE(reading.Drawable(0));
  std::vector<uint8_t> rgba(size_t{4} * 100 * 40);
  reading.DrawRgba(0, rgba);
  size_t histogram[4] = {};
  for (size_t i = 0; i < rgba.size(); i += 4) {
    EXPECT_EQ(rgba[i], rgba[i + 2]);
    EXPECT_EQ(rgba[i + 3], 255);
    ++histogram[rgba[i] / 85];
  }
  EXPECT_EQ(histogram[0], 208u);
  EXPECT_EQ(histogram[1], 766u);
  EXPECT_EQ(histogram[2], 54u);
  EXPECT_EQ(histogram[3], 2972u);

  const std::vector<uint8_t> icon = {0x1B, 0, 0, 0, 0xE4, 0, 0, 0};
  const std::vector<uint8_t> mask = {0x09, 0, 0, 0, 0x00, 0, 0, 0};
  PicReading aif("x.aif", MakeAif({{4, 2, 2, 0, 0, icon}, {4, 2, 1, 0, 0, mask}}),
                 PairingMode::kAuto);
  ASSERT_EQ(aif.picture_count(), 1u);
  std::vector<uint8_t> pixels(size_t{4} * 8);
  aif.DrawRgba(0, pixels);
  const uint8_t seen[8] = {0, 255, 255, 0, 255, 255, 255, 255};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(pixels[4 * i + 3], seen[i]) << i;
  EXPECT_EQ(pixels[4], 170);  // the second pixel, level 2 of 3
}

}  // namespace
}  // namespace psion
