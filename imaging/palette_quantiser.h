// Colour pixels to the nearest colour of a fixed palette (the Series 7 and
// netBook's 256, format/epoc_palettes.h), nearest by the plain distance in
// RGB: the sum of the squares of the three channels' differences, on the
// 8-bit values as encoded. At a tie the palette's earlier entry wins.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace psion {

class PaletteQuantiser {
 public:
  using Colour = std::array<uint8_t, 3>;  // red, green, blue

  // REQUIRES: 1 to 256 colours.
  explicit PaletteQuantiser(std::span<const Colour> palette);

  // The index of the colour nearest to (red, green, blue); values beyond
  // 0..255, as an error diffusion carries them, are first held to it.
  uint8_t Nearest(int red, int green, int blue) const;

  Colour ColourOf(uint8_t index) const { return palette_[index]; }

  // The index of each pixel of `rgb` (red, green, blue, a pixel) in `indices`.
  // REQUIRES: rgb.size() == 3 * indices.size().
  void Quantise(std::span<const uint8_t> rgb, std::span<uint8_t> indices) const;

 private:
  // The colour space is cut into cells of kCellSide values a side; each
  // cell lists the only colours that can be the nearest to a value inside
  // it, nearest to the cell first, so that a pixel is held against a few.
  static constexpr int kCellSide = 32;
  static constexpr int kCells = 256 / kCellSide;

  struct Candidate {
    int least;  // the least squared distance from the cell to the colour
    uint8_t red, green, blue;
    uint8_t index;
  };

  std::vector<Colour> palette_;
  std::vector<Candidate> candidates_;  // cell by cell, red cell fastest
  std::vector<uint32_t> starts_;       // each cell's first candidate, then the end
};

}  // namespace psion
