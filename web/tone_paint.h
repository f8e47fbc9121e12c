// The three tones of a sliced picture as the page draws them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "format/unpack_row.h"

namespace psion {

// The tones as inkpeek writes them: kBlack, kGray and kWhite as gray values.
using RgbaColour = std::array<uint8_t, 4>;
inline constexpr RgbaColour kBlackColour = {kBlack, kBlack, kBlack, 255};
inline constexpr RgbaColour kGrayColour = {kGray, kGray, kGray, 255};
inline constexpr RgbaColour kWhiteColour = {kWhite, kWhite, kWhite, 255};

// Paints pixel i of `rgba` black where black[i] is 0, else gray where
// gray[i] is 0, else white: the picture that the two planes make.
// REQUIRES: gray.size() == black.size() and rgba.size() == 4 * black.size().
void PaintPlanes(std::span<const uint8_t> black, std::span<const uint8_t> gray,
                 std::span<uint8_t> rgba);

// Paints pixel i of `rgba` in the opaque gray of tones[i].
// REQUIRES: rgba.size() == 4 * tones.size().
void PaintTones(std::span<const uint8_t> tones, std::span<uint8_t> rgba);

}  // namespace psion
