// How a file's bitmaps make pictures: a bitmap alone is a two-tone picture;
// a pair of one size is a three-tone picture, the first bitmap its black
// plane and the second its gray plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace psion {

enum class PairingMode {
  // Pairs when the count is even and bitmaps (1, 2), (3, 4)... are each of
  // one size; or, when the count is odd, bitmap 1 is 24 x 24 and the rest
  // pair up so (an application icon); else every bitmap alone.
  kAuto,
  kNone,  // every bitmap alone
  kAll,   // pairs from bitmap 1, or refuses
};

struct BitmapSize {
  uint16_t width = 0;
  uint16_t height = 0;
  friend bool operator==(const BitmapSize&, const BitmapSize&) = default;
};

// The size of an application icon's small two-tone picture.
inline constexpr BitmapSize kIconSize = {24, 24};

struct Picture {
  size_t black = 0;            // index of the bitmap, or of the black plane
  std::optional<size_t> gray;  // index of the gray plane, for three tones
  bool ThreeTones() const { return gray.has_value(); }
};

struct Pairing {
  // In bitmap order; a picture of width or height 0 is left out.
  std::vector<Picture> pictures;
  // kAll only: why it could not pair. When `odd_count`, the count is odd;
  // otherwise bitmaps `unequal` and `unequal` + 1 differ in size.
  bool refused = false;
  bool odd_count = false;
  size_t unequal = 0;
};

// Indices count from 0.
Pairing PairBitmaps(std::span<const BitmapSize> sizes, PairingMode mode);

}  // namespace psion
