/*
 * Checks how a list of bitmap sizes is grouped into one-bitmap and two-bitmap pictures under the
 * pairing modes. Each table row goes through PairBitmaps, and Describe turns the pictures into a
 * short string to compare with the expected one. A second table covers the refusals of kAll, where
 * no pictures come back and the reported reasons are compared instead.
 */
#include "format/pairing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace psion {
namespace {

// The pictures as text, bitmaps numbered from 1: "1+2 3" is a three-tone
// picture of bitmaps 1 and 2, then bitmap 3 alone.
std::string Describe(const Pairing& pairing) {
  std::string text;
  for (const Picture& picture : pairing.pictures) {
    if (!text.empty()) text += ' ';
    text += std::to_string(picture.black + 1);
    if (picture.gray) {
      text += '+';
      text += std::to_string(*picture.gray + 1);
    }
  }
  return text;
}

constexpr BitmapSize kScreen = {480, 160};
constexpr BitmapSize kSmall = {10, 20};
constexpr BitmapSize kIcon = {24, 24};
constexpr BitmapSize kLarge = {48, 48};

TEST(PairBitmaps, Pairs) {
  struct Case {
    std::vector<BitmapSize> sizes;
    PairingMode mode;
    std::string pictures;
  };
  // In kAuto an even count pairs neighbours only if every pair matches: in screen, screen, small,
  // screen the last two spoil the first pair as well. An odd count pairs from the second bitmap on
  // if the first is 24 x 24, so three icons give "1 2+3".
  const Case cases[] = {
      {{}, PairingMode::kAuto, ""},
      {{kScreen}, PairingMode::kAuto, "1"},
      {{kScreen, kScreen}, PairingMode::kAuto, "1+2"},
      {{kScreen, kScreen, kSmall, kSmall}, PairingMode::kAuto, "1+2 3+4"},
      {{kScreen, kSmall}, PairingMode::kAuto, "1 2"},
      {{kScreen, kScreen, kSmall, kScreen}, PairingMode::kAuto, "1 2 3 4"},
      {{kIcon, kLarge, kLarge}, PairingMode::kAuto, "1 2+3"},
      {{kIcon, kLarge, kLarge, kSmall, kSmall}, PairingMode::kAuto, "1 2+3 4+5"},
      {{kIcon}, PairingMode::kAuto, "1"},
      {{kSmall, kLarge, kLarge}, PairingMode::kAuto, "1 2 3"},  // not an icon
      {{kIcon, kLarge, kSmall}, PairingMode::kAuto, "1 2 3"},
      {{kIcon, kIcon, kIcon}, PairingMode::kAuto, "1 2+3"},
      {{kScreen, kScreen}, PairingMode::kNone, "1 2"},
      {{kIcon, kLarge, kLarge}, PairingMode::kNone, "1 2 3"},
      {{kScreen, kScreen, kSmall, kSmall}, PairingMode::kAll, "1+2 3+4"},
      {{}, PairingMode::kAll, ""},
      // Bitmaps without pixels make no picture, but still pair.
      {{{0, 5}, {0, 5}, kSmall, kSmall}, PairingMode::kAuto, "3+4"},
      {{kSmall, {7, 0}, kSmall}, PairingMode::kNone, "1 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictures);
    const Pairing pairing = PairBitmaps(c.sizes, c.mode);
    EXPECT_FALSE(pairing.refused);
    EXPECT_EQ(Describe(pairing), c.pictures);
  }
}

TEST(PairBitmaps, AllRefusesWhatCannotPair) {
  struct Case {
    std::vector<BitmapSize> sizes;
    bool odd_count;
    // Index of the first bitmap of the first unequal pair, or the number of bitmaps if no full
    // pair differs: screen, screen, small, large gives 2, three small ones give 3.
    size_t unequal;
  };
  const Case cases[] = {
      {{kScreen}, true, 1},
      {{kIcon, kLarge, kLarge}, true, 0},
      {{kSmall, kSmall, kSmall}, true, 3},
      {{kScreen, kSmall}, false, 0},
      {{kScreen, kScreen, kSmall, kLarge}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizes.size());
    const Pairing pairing = PairBitmaps(c.sizes, PairingMode::kAll);
    EXPECT_TRUE(pairing.refused);
    EXPECT_EQ(pairing.odd_count, c.odd_count);
    EXPECT_EQ(pairing.unequal, c.unequal);
    EXPECT_TRUE(pairing.pictures.empty());
  }
}

}  // namespace
}  // namespace psion
