// The little reading that the structure walks share: numbers of either
// byte order, and a refusal that keeps its reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace psion {

// REQUIRES: at + 2 (or 4) <= b.size().
inline uint32_t Big16(std::span<const uint8_t> b, size_t at) { return b[at] << 8 | b[at + 1]; }
inline uint32_t Big32(std::span<const uint8_t> b, size_t at) {
  return Big16(b, at) << 16 | Big16(b, at + 2);
}
inline uint32_t Little16(std::span<const uint8_t> b, size_t at) { return b[at] | b[at + 1] << 8; }
inline uint32_t Little32(std::span<const uint8_t> b, size_t at) {
  return Little16(b, at) | Little16(b, at + 2) << 16;
}

// Sets *why to `text` and returns false, so that a walk ends in one line.
inline bool Refuse(std::string* why, std::string text) {
  *why = std::move(text);
  return false;
}

}  // namespace psion
