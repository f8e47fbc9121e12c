// The palmtop's screen, which a picture is fitted into or made to fill
// before it is sliced.
#pragma once

namespace psion {

inline constexpr int kScreenWidth = 480;   // pixels
inline constexpr int kScreenHeight = 160;  // pixels

}  // namespace psion
