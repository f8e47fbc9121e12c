#include "web/page_api.h"

#include <gtest/gtest.h>

#include <string>

#include "format/pic_layout.h"
#include "imaging/luma.h"
#include "road/palette_256.h"
#include "tests/support/mbm_read_back.h"

namespace {

TEST(PageApi, PicName) {
  struct Case {
    std::string picture, pic;
  };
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
  char text[64];
  ASSERT_GT(psion_machine_text(psion_default_machine(), 1, text, sizeof text), 0u);
  EXPECT_EQ(std::string(text), "Series 3a: 480 \u00d7 160, three tones");
}

// The machine of the name --for takes.
int MachineNamed(const std::string& wanted) {
  for (int m = 0; m < psion_machine_count(); ++m) {
    char name[32];
    if (psion_machine_text(m, 0, name, sizeof name) > 0 && wanted == name) return m;
  }
  return -1;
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
                                             c.tile_height);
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
        psion_make_file(gray.data(), kWidth, kHeight, netbook, 85, 170, dither, 0, 0);
    PsionMade* on_colour =
        psion_make_colour_file(grays.data(), kWidth, kHeight, netbook, dither, 0, 0);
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
  EXPECT_EQ(psion_check_two_planes(side + 1, 1), 2);
  EXPECT_EQ(psion_check_two_planes(1, side + 1), 3);
  // Rows of 32 pixels pack to 4 bytes each.
  const size_t rows = static_cast<size_t>(psion_max_bitmap_bytes()) / 4;
  EXPECT_EQ(psion_check_two_planes(32, rows), 0);
  EXPECT_EQ(psion_check_two_planes(32, rows + 1), 4);
  EXPECT_EQ(psion_check_two_planes(static_cast<size_t>(psion_screen_width()),
                                   static_cast<size_t>(psion_screen_height())),
            0);
}

TEST(PageApi, PlanesAreBlackThenGray) {
  const uint8_t gray[] = {0, 100, 200, 85, 86, 170, 171, 255};
  uint8_t planes[16];
  psion_slice(gray, 8, 85, 170, planes);
  const uint8_t want[16] = {0, 1, 1, 0, 1, 1, 1, 1,   // black
                            1, 0, 1, 1, 0, 0, 1, 1};  // gray
  EXPECT_EQ(std::vector<uint8_t>(planes, planes + 16), std::vector<uint8_t>(want, want + 16));
  uint8_t pic[psion::DataAreaAt(2) + 4];
  ASSERT_EQ(psion_two_plane_pic_bytes(8, 1), sizeof pic);
  psion_write_two_plane_pic(planes, 8, 1, pic);
  const size_t data = psion::DataAreaAt(2);
  EXPECT_EQ(pic[data], 0b00001001);      // pixels 0 and 3 black
  EXPECT_EQ(pic[data + 2], 0b00110010);  // pixels 1, 4 and 5 gray
}

}  // namespace
