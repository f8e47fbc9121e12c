#include "web/page_api.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "format/palette_grays.h"
#include "format/pic_layout.h"
#include "imaging/luma.h"
#include "road/palette_256.h"
#include "tests/support/mbm_read_back.h"

namespace {

// The machine that --for names `name`.
int MachineNamed(const std::string& name) {
  for (int m = 0; m < psion_machine_count(); ++m) {
    char text[32];
    if (psion_machine_text(m, 0, text, sizeof text) > 0 && name == text) return m;
  }
  ADD_FAILURE() << name;
  return 0;
}

// Five bands of 8 columns, 40 x 20, in RGBA: opaque black, opaque white,
// clear white, gray 128 mostly seen (alpha 160), gray 128 mostly clear
// (alpha 90); and the mask of each band, 0 where the picture is seen.
constexpr uint8_t kBandGray[5] = {0, 255, 255, 128, 128};
constexpr uint8_t kBandAlpha[5] = {255, 255, 0, 160, 90};
constexpr uint8_t kBandMask[5] = {0, 0, 1, 0, 1};

struct Bands {
  Bands() {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 40 * 20; ++i) {
      const int band = i % 40 / 8;
      rgba.insert(rgba.end(), 3, kBandGray[band]);
      rgba.push_back(kBandAlpha[band]);
    }
    EXPECT_EQ(psion_gray(rgba.data(), 800, "", "", gray.data()), 0);
    EXPECT_EQ(psion_coverage(rgba.data(), 800, "", coverage.data()), 0);
  }
  std::vector<uint8_t> gray = std::vector<uint8_t>(800);
  std::vector<uint8_t> coverage = std::vector<uint8_t>(800);
};

// The bitmaps of what the page made, read back through our own reader.
psion::ReadBack ReadMade(PsionMade* made) {
  const std::unique_ptr<PsionMade, void (*)(PsionMade*)> owned(made, psion_made_free);
  psion::ReadBack back = psion::ReadBackMbm({psion_made_bytes(made), psion_made_size(made)});
  EXPECT_TRUE(back.file.Sound());
  return back;
}

// The pixels of bitmap `index` that differ from `expected(x, y)`, where
// that is not -1 (any).
int Wrong(const psion::ReadBack& back, size_t index,
          const std::function<int(size_t, size_t)>& expected) {
  const psion::BitmapHeader& header = back.file.bitmaps[index].header;
  int wrong = 0;
  for (size_t y = 0; y < header.height; ++y) {
    for (size_t x = 0; x < header.width; ++x) {
      const int want = expected(x, y);
      wrong += want != -1 && back.pixels[index][y * header.width + x] != want;
    }
  }
  return wrong;
}

TEST(PageApi, PicName) {
  struct Case {
    std::string picture, pic;
  };
  // The name is cut at its first dot, not its last, and a name without one just gains the
  // extension. The returned length leaves out the ending 0.
  const Case cases[] = {
      {"photo.png", "PHOTO.PIC"},
      {"Holiday.photo.jpeg", "HOLIDAY.PIC"},
      {"scan", "SCAN.PIC"},
      {"\xC3\xA4rger.gif", "\xC3\xA4RGER.PIC"},  // only a to z are upper-cased
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(psion_pic_name(c.picture.c_str(), out, sizeof out), c.pic.size()) << c.picture;
    EXPECT_EQ(std::string(out), c.pic);
  }
  char small[9];  // PHOTO.PIC needs 10 bytes with its ending 0
  EXPECT_EQ(psion_pic_name("photo.png", small, sizeof small), 0u);
}

TEST(PageApi, PicNameWarning) {
  struct Case {
    std::string pic, warning;
  };
  const Case cases[] = {
      {"PHOTO.PIC", ""},
      {"A_VERY_LONG_PICTURE_NAME.PIC",
       "A_VERY_LONG_PICTURE_NAME.PIC: the palmtop takes no such name (1 to 8 letters, digits or "
       "!#$%&'()-@^_`{}~, then .PIC); rename it A_VERY_L.PIC before copying it."},
      {"MY ROSE.PIC",
       "MY ROSE.PIC: the palmtop takes no such name (1 to 8 letters, digits or "
       "!#$%&'()-@^_`{}~, then .PIC); rename it MY_ROSE.PIC before copying it."},
  };
  for (const Case& c : cases) {
    char out[256] = "untouched";
    EXPECT_EQ(psion_pic_name_warning(c.pic.c_str(), out, sizeof out), c.warning.size()) << c.pic;
    if (!c.warning.empty()) {
      EXPECT_EQ(std::string(out), c.warning);
    }
  }
}

TEST(PageApi, CheckPicture) {
  const uint8_t cut_gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x2C};
  char why[32];
  EXPECT_EQ(psion_check_picture(cut_gif, sizeof cut_gif, why, sizeof why), 0);
  EXPECT_EQ(std::string(why), "the GIF is cut short: its block");  // cut to the room given
  const uint8_t text[] = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(psion_check_picture(text, sizeof text, why, sizeof why), 1);
}

// A machine's file is named as inkroad names it: the Series 5 family's long.
TEST(PageApi, FileNameFollowsTheMachine) {
  struct Case {
    std::string machine, picture, file;
  };
  const Case cases[] = {
      {"series3c", "Keyed Sprite.png", "KEYED SPRITE.PIC"},
      {"series3", "photo.jpeg", "PHOTO.PIC"},
      {"series5", "Keyed Sprite.png", "Keyed Sprite.mbm"},
      {"netbook", "holiday.photo.jpeg", "holiday.photo.mbm"},
  };
  for (const Case& c : cases) {
    int machine = -1;
    for (int m = 0; m < psion_machine_count(); ++m) {
      char name[32];
      ASSERT_GT(psion_machine_text(m, 0, name, sizeof name), 0u);
      if (c.machine == name) machine = m;
    }
    ASSERT_GE(machine, 0) << c.machine;
    char out[64];
    EXPECT_EQ(psion_file_name(c.picture.c_str(), machine, out, sizeof out), c.file.size());
    EXPECT_EQ(std::string(out), c.file);
    EXPECT_EQ(psion_machine_makes_mbm(machine), c.file.ends_with(".mbm") ? 1 : 0);
  }
}

// The gray over a background, a key colour transparent, or the colour refused.
TEST(PageApi, GrayOverTheBackdrop) {
  const uint8_t rgba[] = {0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 255, 255};
  struct Case {
    std::string background, key;
    int result;
    std::vector<uint8_t> gray;
  };
  const Case cases[] = {
      {"", "", 0, {255, 149, 255}},       {"#808080", "", 0, {128, 149, 255}},
      {"black", "green", 0, {0, 0, 255}}, {"chartreuse", "", 1, {7, 7, 7}},
      {"", "#12", 2, {7, 7, 7}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> gray(3, 7);
    EXPECT_EQ(psion_gray(rgba, 3, c.background.c_str(), c.key.c_str(), gray.data()), c.result)
        << c.background << " " << c.key;
    EXPECT_EQ(gray, c.gray) << c.background << " " << c.key;
  }
  // How much of each shows: clear, the key's green clear too, opaque.
  std::vector<uint8_t> coverage(3, 7);
  EXPECT_EQ(psion_coverage(rgba, 3, "green", coverage.data()), 0);
  EXPECT_EQ(coverage, (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_EQ(psion_coverage(rgba, 3, "#12", coverage.data()), 2);
  char text[64];
  ASSERT_GT(psion_machine_text(psion_default_machine(), 1, text, sizeof text), 0u);
  EXPECT_EQ(std::string(text), "Series 3a: 480 \u00d7 160, three tones");
}

// The colours over the backdrop, each one's luma the gray psion_gray gives.
TEST(PageApi, ColourOverTheBackdrop) {
  const uint8_t rgba[] = {0, 0, 0, 0, 0, 255, 0, 255, 200, 100, 50, 128, 0, 255, 0, 255};
  struct Case {
    std::string background, key;
    int result;
    std::vector<uint8_t> rgb;
  };
  const Case cases[] = {
      {"", "", 0, {255, 255, 255, 0, 255, 0, 227, 177, 152, 0, 255, 0}},
      {"#0000ff", "green", 0, {0, 0, 255, 0, 0, 255, 100, 50, 152, 0, 0, 255}},
      {"chartreuse", "", 1, std::vector<uint8_t>(12, 7)},
      {"", "#12", 2, std::vector<uint8_t>(12, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background + " " + c.key);
    std::vector<uint8_t> rgb(12, 7);
    std::vector<uint8_t> gray(4, 7);
    EXPECT_EQ(psion_colour(rgba, 4, c.background.c_str(), c.key.c_str(), rgb.data()), c.result);
    EXPECT_EQ(rgb, c.rgb);
    if (c.result != 0) continue;
    ASSERT_EQ(psion_gray(rgba, 4, c.background.c_str(), c.key.c_str(), gray.data()), 0);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(psion::Luma(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]), gray[i]) << i;
    }
  }
  EXPECT_EQ(psion_machine_shows_colour(MachineNamed("series7")), 1);
  EXPECT_EQ(psion_machine_shows_colour(MachineNamed("netbook")), 1);
  EXPECT_EQ(psion_machine_shows_colour(MachineNamed("series5")), 0);
  EXPECT_EQ(psion_machine_shows_colour(psion_default_machine()), 0);
}

// The netBook's file of colour pixels, scaled by the page's call, read
// back through our own reader: each pixel its nearest palette colour, and
// frames each their own bitmap. A gray picture gives the gray road's bytes.
TEST(PageApi, AColourMbmOfThePalette) {
  const int netbook = MachineNamed("netbook");
  constexpr size_t kWidth = 40;
  constexpr size_t kHeight = 20;
  std::vector<uint8_t> rgb(3 * kWidth * kHeight);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 29 + i / 120);
  size_t size[2];
  psion_scaled_size(kWidth, kHeight, 2, netbook, size);  // kept as it is
  ASSERT_EQ(size[0], kWidth);
  std::vector<uint8_t> scaled(rgb.size());
  psion_scale_colour(rgb.data(), kWidth, kHeight, 2, netbook, scaled.data());
  EXPECT_EQ(scaled, rgb);
  struct Case {
    size_t tile_width, tile_height, pictures;
  };
  for (const Case c : {Case{0, 0, 1}, Case{20, 10, 4}}) {
    SCOPED_TRACE(c.pictures);
    PsionMade* made = psion_make_colour_file(rgb.data(), kWidth, kHeight, netbook, 0, c.tile_width,
                                             c.tile_height, nullptr);
    EXPECT_EQ(psion_made_pictures(made), c.pictures);
    const psion::ReadBack back =
        psion::ReadBackMbm({psion_made_bytes(made), psion_made_size(made)});
    psion_made_free(made);
    ASSERT_TRUE(back.file.Sound());
    ASSERT_EQ(back.pixels.size(), c.pictures);
    const size_t across = c.pictures == 1 ? kWidth : c.tile_width;
    const size_t down = c.pictures == 1 ? kHeight : c.tile_height;
    for (size_t n = 0; n < c.pictures; ++n) {
      EXPECT_EQ(back.file.bitmaps[n].header.bits_per_pixel, 8u);
      for (size_t y = 0; y < down; ++y) {
        for (size_t x = 0; x < across; ++x) {
          const size_t from = 3 * ((n / 2 * down + y) * kWidth + n % 2 * across + x);
          ASSERT_EQ(back.pixels[n][y * across + x],
                    psion::Palette256().Nearest(rgb[from], rgb[from + 1], rgb[from + 2]))
              << n << ": " << x << "," << y;
        }
      }
    }
  }
  std::vector<uint8_t> gray(kWidth * kHeight);
  std::vector<uint8_t> grays;
  for (size_t i = 0; i < gray.size(); ++i) {
    gray[i] = static_cast<uint8_t>(i * 13);
    grays.insert(grays.end(), 3, gray[i]);
  }
  for (const int dither : {0, 1}) {
    PsionMade* on_gray =
        psion_make_file(gray.data(), kWidth, kHeight, netbook, 85, 170, dither, 0, 0, 16, nullptr);
    PsionMade* on_colour =
        psion_make_colour_file(grays.data(), kWidth, kHeight, netbook, dither, 0, 0, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(psion_made_bytes(on_gray),
                                   psion_made_bytes(on_gray) + psion_made_size(on_gray)),
              std::vector<uint8_t>(psion_made_bytes(on_colour),
                                   psion_made_bytes(on_colour) + psion_made_size(on_colour)))
        << dither;
    psion_made_free(on_gray);
    psion_made_free(on_colour);
  }
}

TEST(PageApi, IsPic) {
  const uint8_t pic[] = {'P', 'I', 'C', 0xDC, '0', '0', 0, 0};
  const uint8_t png[] = {0x89, 'P', 'N', 'G'};
  EXPECT_EQ(psion_is_pic(pic, sizeof pic), 1);
  EXPECT_EQ(psion_is_pic(pic, 4), 1);  // the signature alone: the reader says what is missing
  EXPECT_EQ(psion_is_pic(pic, 3), 0);
  EXPECT_EQ(psion_is_pic(png, sizeof png), 0);
}

TEST(PageApi, ThresholdsAsTonesiftTakesThem) {
  struct Case {
    int lower, upper, fault;
  };
  // 0 accepts the pair, 1 faults the lower threshold and 2 the upper. The lower is judged first:
  // 253 and 254 are both out of range, yet the answer is 1.
  const Case cases[] = {
      {85, 170, 0}, {1, 2, 0},   {252, 253, 0}, {0, 170, 1},  {253, 254, 1},
      {-1, 9, 1},   {85, 85, 2}, {85, 84, 2},   {85, 254, 2}, {85, -1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(psion_check_thresholds(c.lower, c.upper), c.fault) << c.lower << " " << c.upper;
  }
}

// The bounds that the page shows are the ones that its checks keep to.
TEST(PageApi, NumbersAgreeWithTheChecks) {
  const int lower = psion_min_lower();
  const int upper = psion_max_upper();
  EXPECT_EQ(psion_check_thresholds(lower, lower + 1), 0);
  EXPECT_EQ(psion_check_thresholds(lower - 1, upper), 1);
  EXPECT_EQ(psion_check_thresholds(psion_max_lower(), upper), 0);
  EXPECT_EQ(psion_check_thresholds(psion_max_lower() + 1, upper + 1), 1);
  EXPECT_EQ(psion_check_thresholds(lower, upper + 1), 2);
  const size_t side = static_cast<size_t>(psion_max_bitmap_side());
  EXPECT_EQ(psion_check_two_planes(side, 1), 0);
  // One step too wide gives 2, one step too high gives 3.
  EXPECT_EQ(psion_check_two_planes(side + 1, 1), 2);
  EXPECT_EQ(psion_check_two_planes(1, side + 1), 3);
  // Rows of 32 pixels pack to 4 bytes each.
  const size_t rows = static_cast<size_t>(psion_max_bitmap_bytes()) / 4;
  EXPECT_EQ(psion_check_two_planes(32, rows), 0);
  // Width and height are still within bounds here, so only the total of bytes is exceeded, by one
  // row of 4.
  EXPECT_EQ(psion_check_two_planes(32, rows + 1), 4);
  EXPECT_EQ(psion_check_two_planes(static_cast<size_t>(psion_screen_width()),
                                   static_cast<size_t>(psion_screen_height())),
            0);
}

TEST(PageApi, PlanesAreBlackThenGray) {
  // The values sit on both sides of each threshold: 85 is still black and 86 gray, 170 still gray
  // and 171 white.
  const uint8_t gray[] = {0, 100, 200, 85, 86, 170, 171, 255};
  uint8_t planes[16];
  psion_slice(gray, 8, 85, 170, planes);
  const uint8_t want[16] = {0, 1, 1, 0, 1, 1, 1, 1,   // black
                            1, 0, 1, 1, 0, 0, 1, 1};  // gray
  EXPECT_EQ(std::vector<uint8_t>(planes, planes + 16), std::vector<uint8_t>(want, want + 16));
  // Each plane is one row of 8 pixels: one byte, padded to two, so both take 4.
  uint8_t pic[psion::DataAreaAt(2) + 4];
  ASSERT_EQ(psion_two_plane_pic_bytes(8, 1), sizeof pic);
  psion_write_two_plane_pic(planes, 8, 1, pic);
  const size_t data = psion::DataAreaAt(2);
  // In the file a set bit is ink, where the plane has 0, and the leftmost pixel is the lowest bit:
  // 1 + 8 for pixels 0 and 3.
  EXPECT_EQ(pic[data], 0b00001001);      // pixels 0 and 3 black
  EXPECT_EQ(pic[data + 2], 0b00110010);  // pixels 1, 4 and 5 gray
}

// --grays and --mask for a picture, and frames each with its mask; on a
// colour machine the palette's depth whatever the grays.
TEST(PageApi, MbmOfGraysAndMasks) {
  const Bands bands;
  struct Case {
    const char* machine;
    int grays;
    bool mask;
    size_t tile;  // a frame's width, 0 for none
    uint32_t bits;
    uint8_t black, white;  // the levels of the first two bands
  };
  const Case cases[] = {
      {"series5", 4, true, 0, 2, 0, 3},
      {"series5", 16, true, 0, 4, 0, 15},
      {"revo", 4, false, 0, 2, 0, 3},
      {"series5mx", 4, true, 8, 2, 0, 3},
      {"series7", 4, true, 0, 8, psion::PaletteGrayIndex(0), psion::PaletteGrayIndex(15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " " + std::to_string(c.grays));
    const psion::ReadBack back = ReadMade(
        psion_make_file(bands.gray.data(), 40, 20, MachineNamed(c.machine), 0, 0, 0, c.tile,
                        c.tile == 0 ? 0 : 20, c.grays, c.mask ? bands.coverage.data() : nullptr));
    const size_t pictures = c.tile == 0 ? 1 : 40 / c.tile;
    const size_t each = c.mask ? 2 : 1;
    ASSERT_EQ(back.file.bitmaps.size(), pictures * each);
    for (size_t p = 0; p < pictures; ++p) {
      SCOPED_TRACE(p);
      const size_t left = p * c.tile;  // the frame's first column in the picture
      EXPECT_EQ(back.file.bitmaps[p * each].header.bits_per_pixel, c.bits);
      EXPECT_EQ(Wrong(back, p * each,
                      [&](size_t x, size_t) {
                        const size_t band = (left + x) / 8;
                        return band == 0 ? c.black : band < 3 ? c.white : -1;
                      }),
                0);
      if (!c.mask) continue;
      EXPECT_EQ(back.file.bitmaps[p * each + 1].header.bits_per_pixel, 1u);
      EXPECT_EQ(
          Wrong(back, p * each + 1, [&](size_t x, size_t) { return kBandMask[(left + x) / 8]; }),
          0);
    }
  }
}

// The Series 5 family's icon: 24, 32 and 48 pixels square, each with its
// mask, the picture fitted into the middle and clear around it.
TEST(PageApi, Series5IconHasItsMasks) {
  const Bands bands;
  for (const bool given : {true, false}) {
    SCOPED_TRACE(given ? "coverage" : "no coverage");
    const psion::ReadBack back =
        ReadMade(psion_make_icon(bands.gray.data(), 40, 20, MachineNamed("series5"), 0, 0, 0, 0, 0,
                                 "", 4, given ? bands.coverage.data() : nullptr));
    ASSERT_EQ(back.file.bitmaps.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
      const size_t side = size_t{24} + 8 * (i / 2 + i / 4);
      EXPECT_EQ(back.file.bitmaps[i].header.width, side) << i;
      EXPECT_EQ(back.file.bitmaps[i].header.height, side) << i;
      EXPECT_EQ(back.file.bitmaps[i].header.bits_per_pixel, i % 2 == 0 ? 2u : 1u) << i;
    }
    // 40 x 20 fitted into 48 is 48 x 24, in rows 12 to 35; a band 9.6 wide.
    EXPECT_EQ(Wrong(back, 5,
                    [given](size_t x, size_t y) {
                      if (y < 12 || y >= 36) return 1;
                      if (!given) return 0;
                      // Columns where two bands blend are either.
                      const size_t at = x * 10 % 96;
                      return at < 10 || at > 86 ? -1 : int{kBandMask[x * 10 / 96]};
                    }),
              0);
  }
}

// The colour machines' masks and icon from the page's coverage: each bitmap
// 8 bits of the palette, each mask one bit, as the gray road's.
TEST(PageApi, ColourMasksAndIcon) {
  const Bands bands;
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < 800; ++i) rgb.insert(rgb.end(), {bands.gray[i], 0, 0});
  const int series7 = MachineNamed("series7");
  const psion::ReadBack back = ReadMade(
      psion_make_colour_file(rgb.data(), 40, 20, series7, 0, 8, 20, bands.coverage.data()));
  ASSERT_EQ(back.file.bitmaps.size(), 10u);
  for (size_t p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(back.file.bitmaps[2 * p].header.bits_per_pixel, 8u);
    EXPECT_EQ(back.file.bitmaps[2 * p + 1].header.bits_per_pixel, 1u);
    const uint8_t red = psion::Palette256().Nearest(bands.gray[p * 8], 0, 0);
    EXPECT_EQ(Wrong(back, 2 * p, [red](size_t, size_t) { return red; }), 0);
    EXPECT_EQ(Wrong(back, 2 * p + 1, [p](size_t, size_t) { return kBandMask[p]; }), 0);
  }
  const psion::ReadBack icon = ReadMade(
      psion_make_colour_icon(rgb.data(), 40, 20, series7, 0, 0, "blue", bands.coverage.data()));
  ASSERT_EQ(icon.file.bitmaps.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(icon.file.bitmaps[i].header.bits_per_pixel, i % 2 == 0 ? 8u : 1u) << i;
  }
  // Above the fitted picture: the blue background, and clear in the mask.
  const uint8_t blue = psion::Palette256().Nearest(0, 0, 255);
  EXPECT_EQ(Wrong(icon, 4, [blue](size_t, size_t y) { return y < 12 || y >= 36 ? blue : -1; }), 0);
  EXPECT_EQ(Wrong(icon, 5, [](size_t, size_t y) { return y < 12 || y >= 36 ? 1 : -1; }), 0);
}

}  // namespace
