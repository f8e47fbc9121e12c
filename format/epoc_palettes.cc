#include "format/epoc_palettes.h"

namespace psion {
namespace {

// Black, white, and light and dark grey, red, green, blue, cyan, magenta
// and yellow, in the machines' order.
constexpr std::array<Rgb, 16> kColors16 = {{
    {0x00, 0x00, 0x00},  // black
    {0x55, 0x55, 0x55},  // dark grey
    {0x80, 0x00, 0x00},  // dark red
    {0x80, 0x80, 0x00},  // dark yellow
    {0x00, 0x80, 0x00},  // dark green
    {0xFF, 0x00, 0x00},  // red
    {0xFF, 0xFF, 0x00},  // yellow
    {0x00, 0xFF, 0x00},  // green
    {0xFF, 0x00, 0xFF},  // magenta
    {0x00, 0x00, 0xFF},  // blue
    {0x00, 0xFF, 0xFF},  // cyan
    {0x80, 0x00, 0x80},  // dark magenta
    {0x00, 0x00, 0x80},  // dark blue
    {0x00, 0x80, 0x80},  // dark cyan
    {0xAA, 0xAA, 0xAA},  // light grey
    {0xFF, 0xFF, 0xFF},  // white
}};

// The 256 colours are the 6 x 6 x 6 cube of the multiples of 0x33, red
// changing fastest, with the 40 shades of pure grey, red, green and blue
// that the cube lacks (the other multiples of 0x11) set between its first
// 108 entries (blue 0x00 to 0x66) and its last 108.
// What the 256 are, the cube of the multiples of 51 and "all remaining 10
// shades of pure red, green, blue and grey" (the other multiples of 17),
// the EPOC Release 5 SDK supplement (er5supp) says in its account of TRgb,
// and Symbian's TRgb class reference in the same words; neither gives the
// index of each, so the order of the 40 shades and their place between the
// cube's halves rest on the one description they were taken from.
constexpr unsigned kCubeHalf = 108;
constexpr unsigned kExtraShades = 40;
constexpr uint8_t kShades[10] = {0x11, 0x22, 0x44, 0x55, 0x77, 0x88, 0xAA, 0xBB, 0xDD, 0xEE};

Rgb CubeColor(unsigned cube_index) {
  return {static_cast<uint8_t>(cube_index % 6 * 0x33),
          static_cast<uint8_t>(cube_index / 6 % 6 * 0x33),
          static_cast<uint8_t>(cube_index / 36 * 0x33)};
}

Rgb ExtraShade(unsigned extra_index) {
  const uint8_t level = kShades[extra_index % 10];
  switch (extra_index / 10) {
    case 0:
      return {level, level, level};
    case 1:
      return {level, 0, 0};
    case 2:
      return {0, level, 0};
    default:
      return {0, 0, level};
  }
}

}  // namespace

Rgb Color16(unsigned index) { return kColors16[index]; }

Rgb Color256(unsigned index) {
  if (index < kCubeHalf) return CubeColor(index);
  if (index < kCubeHalf + kExtraShades) return ExtraShade(index - kCubeHalf);
  return CubeColor(index - kExtraShades);
}

}  // namespace psion
