// The colours a user may name on the command line or the page: #RRGGBB,
// #RGB, or a name of the few that art is drawn on or laid over (black,
// white, gray, red, green, blue, yellow, cyan, magenta; green is the
// chroma-key green #00FF00). Case does not count.
#pragma once

#include <optional>
#include <string_view>

#include "imaging/backdrop.h"

namespace psion {

std::optional<Rgb> ColourNamed(std::string_view text);

// What a colour may be written as, for a refusal.
inline constexpr std::string_view kColourForms =
    "#RRGGBB, #RGB or black, white, gray, red, green, blue, yellow, cyan, magenta";

}  // namespace psion
