// What transparent parts lie on (--background) and the colour taken as
// transparent (--key), read back from the PIC's planes pixel by pixel; the
// gray rule over a backdrop; the colours a user may name.
#include <optional>
#include <string>
#include <vector>

#include "imaging/gray_rows.h"
#include "naming/colour_name.h"
#include "tests/inkroad/road_fixture.h"

namespace psion::testing {
namespace {

TEST(ColourNamed, Accepts) {
  struct Case {
    const char* text;
    Rgb rgb;
  };
  const Case cases[] = {{"#00ff00", {0, 255, 0}},    {"#00FF00", {0, 255, 0}},
                        {"#f0a", {255, 0, 170}},     {"green", {0, 255, 0}},
                        {"Magenta", {255, 0, 255}},  {"grey", {128, 128, 128}},
                        {"#969696", {150, 150, 150}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Rgb> rgb = ColourNamed(c.text);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(*rgb, c.rgb);
  }
  for (const char* bad : {"", "#", "#12345", "#1234567", "#ggg", "chartreuse", "0,255,0"}) {
    EXPECT_FALSE(ColourNamed(bad)) << bad;
  }
}

TEST(GrayRows, OverABackdrop) {
  const Backdrop black{{0, 0, 0}, std::nullopt};
  const Backdrop keyed{{255, 255, 255}, Rgb{0, 255, 0}};
  const Backdrop keyed_on_black{{0, 0, 0}, Rgb{0, 255, 0}};
  struct Case {
    const char* name;
    PixelLayout layout;
    std::vector<uint8_t> pixels;  // two pixels
    Backdrop backdrop;
    std::vector<uint8_t> gray;
  };
  const Case cases[] = {
      {"rgba over black",
       PixelLayout::kRgba,
       {255, 255, 255, 0, 255, 255, 255, 255},
       black,
       {0, 255}},
      {"half over black", PixelLayout::kGrayAlpha, {255, 128, 0, 255}, black, {128, 0}},
      {"key", PixelLayout::kRgb, {0, 255, 0, 0, 254, 0}, keyed, {255, 149}},
      {"key on black", PixelLayout::kBgr, {0, 255, 0, 0, 0, 0}, keyed_on_black, {0, 0}},
      {"premultiplied",
       PixelLayout::kPremultipliedRgba,
       {0, 0, 0, 0, 128, 128, 128, 255},
       black,
       {0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> gray(2);
    GrayFromRow(c.pixels, c.layout, gray, c.backdrop);
    EXPECT_EQ(gray, c.gray);
  }
}

// Over plain white, the backdrop's rule is the road's own, for every
// layout: no picture changes where neither option is given.
TEST(GrayRows, PlainWhiteIsTheRoadsRule) {
  for (int layout = 0; layout <= static_cast<int>(PixelLayout::kBgra16); ++layout) {
    const auto form = static_cast<PixelLayout>(layout);
    std::vector<uint8_t> row(LayoutBytes(form) * 256);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 37 + i / 7);
    std::vector<uint8_t> plain(256);
    std::vector<uint8_t> generic(256);
    GrayFromRow(row, form, plain);
    // A key of no pixel's colour sends every pixel through the backdrop's rule.
    GrayFromRow(row, form, generic, Backdrop{{255, 255, 255}, Rgb{1, 2, 3}});
    EXPECT_EQ(generic, plain) << layout;
  }
}

// A white sprite on transparency, and a dark sprite on chroma-key green:
// its left half the sprite, its right half the transparency or the key.
TestPicture SpriteOnTransparency() {
  return MakePicture(40, 20, 4, [](int x, int, int c) {
    return static_cast<uint8_t>(c < 3 ? 255 : x < 20 ? 255 : 0);
  });
}
TestPicture SpriteOnGreen() {
  return MakePicture(40, 20, 3, [](int x, int, int c) {
    return static_cast<uint8_t>(x < 20 ? 0 : c == 1 ? 255 : 0);
  });
}

// The tones of the PIC's left and right halves: 0 black, 128 gray, 255 white.
std::pair<uint8_t, uint8_t> Halves(const std::vector<uint8_t>& pic) {
  const std::vector<PicBitmap> bitmaps = ReadPic(pic);
  EXPECT_EQ(bitmaps.size(), 2u);
  if (bitmaps.size() != 2) return {};
  const std::vector<uint8_t> tones = Tones(bitmaps[0], bitmaps[1]);
  const size_t width = static_cast<size_t>(bitmaps[0].width);
  for (size_t y = 0; y < static_cast<size_t>(bitmaps[0].height); ++y) {
    for (size_t x = 0; x < width; ++x) {
      const uint8_t expected = tones[x < width / 2 ? 0 : width - 1];
      if (tones[y * width + x] != expected) {
        ADD_FAILURE() << "not flat at " << x << ", " << y;
        return {};
      }
    }
  }
  return {tones[0], tones[width - 1]};
}

TEST_F(RoadTest, BackgroundAndKey) {
  struct Case {
    const char* name;
    std::vector<uint8_t> picture;
    std::vector<std::string> options;
    std::pair<uint8_t, uint8_t> halves;
  };
  const Case cases[] = {
      {"white sprite vanishes on white", EncodePng(SpriteOnTransparency()), {}, {255, 255}},
      {"white sprite on black",
       EncodePng(SpriteOnTransparency()),
       {"--background", "black"},
       {255, 0}},
      {"green lands on the gray plane", EncodePng(SpriteOnGreen()), {}, {0, 128}},
      {"green keyed out", EncodePng(SpriteOnGreen()), {"--key", "#00ff00"}, {0, 255}},
      {"keyed out on gray",
       EncodeBmp(SpriteOnGreen()),
       {"--key", "green", "--background", "#888"},
       {0, 128}},
      {"gray 150 keyed out of a GIF",
       EncodeGif(MakePicture(40, 20, 1, [](int x, int, int) { return x < 20 ? 0 : 150; })),
       {"--key", "#969696"},
       {0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("in.png", c.picture);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--keep", Path("in.png")});
    ASSERT_EQ(Run(arguments), 0) << err_;
    EXPECT_EQ(Halves(Get("IN.PIC")), c.halves);
  }
  EXPECT_EQ(Run({"--key", "chartreuse", Path("in.png")}), 2);
  EXPECT_EQ(err_.rfind("inkroad: --key wants a colour (#RRGGBB, #RGB or black, white, gray, red, "
                       "green, blue, yellow, cyan, magenta), not 'chartreuse'",
                       0),
            0u)
      << err_;
}

}  // namespace
}  // namespace psion::testing
