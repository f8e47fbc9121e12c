// What a picture's transparent parts lie on once it is made gray: white
// unless the user names another colour (--background), and the one colour
// that counts as transparent too (--key), such as the chroma-key green or
// magenta that game art is drawn on.
#pragma once

#include <cstdint>
#include <optional>

#include "imaging/luma.h"

namespace psion {

struct Rgb {
  uint8_t red = 255;
  uint8_t green = 255;
  uint8_t blue = 255;
  friend bool operator==(const Rgb& a, const Rgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  }
};

struct Backdrop {
  Rgb background;          // white
  std::optional<Rgb> key;  // none

  // Whether this is the plain white under every picture by default.
  bool IsPlainWhite() const { return !key && background == Rgb{}; }
  // The gray of the background, as a pixel of it is made gray.
  uint8_t Gray() const { return Luma(background.red, background.green, background.blue); }
};

}  // namespace psion
