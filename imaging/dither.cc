#include "imaging/dither.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "imaging/gray_levels.h"

namespace psion {
namespace {

// The tone nearest to `wanted`, the lighter one at a tie.
uint8_t NearestTone(int wanted, uint8_t gray) {
  if (2 * wanted < gray) return 0;
  if (2 * wanted < gray + 255) return gray;
  return 255;
}

// A pixel whose own tone is black or white and which lies within these
// levels of it belongs to a flat area (a scan's paper, a deep shadow) far
// more often than to a shading, and the error carried into such an area
// would speckle it: it takes its own tone and passes no error on.
constexpr int kCleanLevels = 12;

template <size_t kChannels>
using Tone = std::array<uint8_t, kChannels>;
template <size_t kChannels>
using Wanted = std::array<int, kChannels>;

// Clean when every channel is: a colour pixel near black or white is
// near it in all three.
template <size_t kChannels>
bool KeptClean(const uint8_t* value, const Tone<kChannels>& own_tone) {
  bool black = true;
  bool white = true;
  for (size_t c = 0; c < kChannels; ++c) {
    black = black && own_tone[c] == 0 && value[c] <= kCleanLevels;
    white = white && own_tone[c] == 255 && value[c] >= 255 - kCleanLevels;
  }
  return black || white;
}

// Whether every channel lies within kCleanLevels of black, or every one
// of white: only then may a pixel be KeptClean(), and its own tone is
// worth looking up.
template <size_t kChannels>
bool NearBlackOrWhite(const uint8_t* value) {
  bool black = true;
  bool white = true;
  for (size_t c = 0; c < kChannels; ++c) {
    black = black && value[c] <= kCleanLevels;
    white = white && value[c] >= 255 - kCleanLevels;
  }
  return black || white;
}

// Floyd-Steinberg error diffusion over pixels of `kChannels` bytes, each
// pixel becoming `tone(wanted)`, but for those KeptClean(); each channel's
// error goes on alone.
template <size_t kChannels, typename ToneOf>
void Diffuse(std::span<uint8_t> pixels, size_t width, ToneOf tone) {
  if (width == 0) return;
  const size_t row = width * kChannels;
  // Errors in sixteenths, for this row and the next; entry x + 1 belongs to
  // column x, so the neighbours of both edge columns need no test.
  std::vector<int> here((width + 2) * kChannels);
  std::vector<int> below((width + 2) * kChannels);
  for (size_t start = 0; start + row <= pixels.size(); start += row) {
    for (size_t x = 0; x < width; ++x) {
      uint8_t* pixel = &pixels[start + x * kChannels];
      if (NearBlackOrWhite<kChannels>(pixel)) {
        Wanted<kChannels> value;
        std::copy_n(pixel, kChannels, value.begin());
        const Tone<kChannels> own_tone = tone(value);
        if (KeptClean(pixel, own_tone)) {
          std::copy_n(own_tone.begin(), kChannels, pixel);
          continue;
        }
      }
      Wanted<kChannels> wanted;
      for (size_t c = 0; c < kChannels; ++c) {
        wanted[c] = pixel[c] + ((here[(x + 1) * kChannels + c] + 8) >> 4);
      }
      const Tone<kChannels> chosen = tone(wanted);
      for (size_t c = 0; c < kChannels; ++c) {
        pixel[c] = chosen[c];
        const int error = wanted[c] - chosen[c];
        here[(x + 2) * kChannels + c] += 7 * error;
        below[x * kChannels + c] += 3 * error;
        below[(x + 1) * kChannels + c] += 5 * error;
        below[(x + 2) * kChannels + c] += error;
      }
    }
    std::swap(here, below);
    std::fill(below.begin(), below.end(), 0);
  }
}

// A tone of gray, as Diffuse takes it.
template <typename GrayOf>
auto OneChannel(GrayOf gray) {
  return [gray](const Wanted<1>& wanted) { return Tone<1>{gray(wanted[0])}; };
}

}  // namespace

void DitherThreeTones(std::span<uint8_t> pixels, size_t width, Thresholds thresholds) {
  const uint8_t gray = GrayToneValue(thresholds);
  Diffuse<1>(pixels, width, OneChannel([gray](int wanted) { return NearestTone(wanted, gray); }));
}

void DitherTwoTones(std::span<uint8_t> pixels, size_t width, uint8_t lower) {
  Diffuse<1>(pixels, width, OneChannel([lower](int wanted) {
               return wanted <= lower ? uint8_t{0} : uint8_t{255};
             }));
}

void DitherLevels(std::span<uint8_t> pixels, size_t width, unsigned count) {
  Diffuse<1>(pixels, width, OneChannel([count](int wanted) {
               return LevelValue(NearestLevel(wanted, count), count);
             }));
}

void DitherPalette(std::span<uint8_t> rgb, size_t width, const PaletteQuantiser& palette) {
  Diffuse<3>(rgb, width, [&palette](const Wanted<3>& wanted) {
    return palette.ColourOf(palette.Nearest(wanted[0], wanted[1], wanted[2]));
  });
}

}  // namespace psion
