#include "imaging/palette_quantiser.h"

#include <algorithm>
#include <climits>

namespace psion {
namespace {

int Squared(int value) { return value * value; }

// The least and the most squared distance from `value` to the values of
// [low, high] along one channel.
struct Reach {
  int least;
  int most;
};
Reach ChannelReach(int value, int low, int high) {
  const int least = value < low ? low - value : value > high ? value - high : 0;
  return {Squared(least), Squared(std::max(value - low, high - value))};
}

}  // namespace

PaletteQuantiser::PaletteQuantiser(std::span<const Colour> palette)
    : palette_(palette.begin(), palette.end()) {
  constexpr size_t kCellCount = size_t{kCells} * kCells * kCells;
  std::vector<Reach> reach(palette_.size());
  starts_.reserve(kCellCount + 1);
  for (size_t cell = 0; cell < kCellCount; ++cell) {
    constexpr size_t kSide = kCells;
    const int low[3] = {static_cast<int>(cell % kSide) * kCellSide,
                        static_cast<int>(cell / kSide % kSide) * kCellSide,
                        static_cast<int>(cell / (kSide * kSide)) * kCellSide};
    // A colour is a candidate when its least distance to the cell is no
    // more than the most distance of the colour that is nearest at worst.
    int bound = INT_MAX;
    for (size_t i = 0; i < palette_.size(); ++i) {
      reach[i] = {0, 0};
      for (int c = 0; c < 3; ++c) {
        const Reach one =
            ChannelReach(palette_[i][static_cast<size_t>(c)], low[c], low[c] + kCellSide - 1);
        reach[i].least += one.least;
        reach[i].most += one.most;
      }
      bound = std::min(bound, reach[i].most);
    }
    starts_.push_back(static_cast<uint32_t>(candidates_.size()));
    for (size_t i = 0; i < palette_.size(); ++i) {
      if (reach[i].least > bound) continue;
      const Colour& c = palette_[i];
      candidates_.push_back({reach[i].least, c[0], c[1], c[2], static_cast<uint8_t>(i)});
    }
    // The nearest to the cell first: a pixel's search stops at the first
    // colour that cannot come nearer than the best found.
    std::sort(candidates_.begin() + starts_.back(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) {
                return a.least != b.least ? a.least < b.least : a.index < b.index;
              });
  }
  starts_.push_back(static_cast<uint32_t>(candidates_.size()));
}

uint8_t PaletteQuantiser::Nearest(int red, int green, int blue) const {
  red = std::clamp(red, 0, 255);
  green = std::clamp(green, 0, 255);
  blue = std::clamp(blue, 0, 255);
  const auto cell_of = [](int value) { return static_cast<size_t>(value / kCellSide); };
  const size_t cell = cell_of(red) + cell_of(green) * kCells + cell_of(blue) * kCells * kCells;
  uint8_t best = 0;
  int best_distance = INT_MAX;
  const Candidate* const end = candidates_.data() + starts_[cell + 1];
  for (const Candidate* c = candidates_.data() + starts_[cell]; c != end; ++c) {
    if (c->least > best_distance) break;
    const int distance =
        Squared(c->red - red) + Squared(c->green - green) + Squared(c->blue - blue);
    if (distance < best_distance || (distance == best_distance && c->index < best)) {
      best = c->index;
      best_distance = distance;
    }
  }
  return best;
}

void PaletteQuantiser::Quantise(std::span<const uint8_t> rgb, std::span<uint8_t> indices) const {
  for (size_t i = 0; i < indices.size(); ++i) {
    indices[i] = Nearest(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  }
}

}  // namespace psion
