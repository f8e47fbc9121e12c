// The three tones of a sliced picture as the page draws them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace psion {

using RgbaColour = std::array<uint8_t, 4>;
inline constexpr RgbaColour kBlackColour = {0, 0, 0, 255};
inline constexpr RgbaColour kGrayColour = {128, 128, 128, 255};
inline constexpr RgbaColour kWhiteColour = {255, 255, 255, 255};

// Paints pixel i of `rgba` black where black[i] is 0, else gray where
// gray[i] is 0, else white: the picture that the two planes make.
// REQUIRES: gray.size() == black.size() and rgba.size() == 4 * black.size().
void PaintPlanes(std::span<const uint8_t> black, std::span<const uint8_t> gray,
                 std::span<uint8_t> rgba);

}  // namespace psion
