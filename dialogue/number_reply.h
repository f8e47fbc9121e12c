// Number replies: the user types a whole number, in decimal or, after "$",
// in hexadecimal, and the tool keeps its low bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace psion {

// Only this many characters of a reply count; the rest is cut off.
inline constexpr size_t kReplyCharacters = 32;

// Returns the reply in a typed line: the first run of characters above the
// blank, cut to kReplyCharacters characters. Returns nothing for a line that
// holds only blanks and control characters, which the prompt passes over.
std::optional<std::string_view> ReplyToken(std::string_view line);

// Reads a reply as a signed 32-bit number: an optional sign, then decimal
// digits of a value up to 2147483647, or "$" and hex digits of any 32-bit
// pattern. Returns nothing for anything else.
std::optional<int32_t> ParseNumberReply(std::string_view reply);

// The low bits of a reply, as the converter and the slicer keep it.
inline uint16_t Low16(int32_t value) { return static_cast<uint16_t>(value); }
inline uint8_t Low8(int32_t value) { return static_cast<uint8_t>(value); }

}  // namespace psion
