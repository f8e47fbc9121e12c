#include "dialogue/number_reply.h"

namespace psion {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts `text` after `count` characters. A character is a byte other than a
// UTF-8 continuation byte with at most three continuation bytes after it;
// any further ones count as characters of their own, so a cut reply is never
// more than four bytes a character, whatever bytes it holds.
std::string_view FirstCharacters(std::string_view text, size_t count) {
  size_t end = 0;
  size_t seen = 0;
  size_t trail = 0;
  for (; end < text.size(); ++end) {
    if (end > 0 && IsContinuation(text[end]) && trail < 3) {
      ++trail;
      continue;
    }
    if (seen == count) break;
    ++seen;
    trail = 0;
  }
  return text.substr(0, end);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<uint32_t> ParseDigits(std::string_view digits, uint32_t base, uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0 || static_cast<uint32_t>(digit) >= base) return std::nullopt;
    value = value * base + static_cast<uint32_t>(digit);
    if (value > limit) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

std::optional<std::string_view> ReplyToken(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start == line.size()) return std::nullopt;
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return FirstCharacters(line.substr(start, end - start), kReplyCharacters);
}

std::optional<int32_t> ParseNumberReply(std::string_view reply) {
  bool negative = false;
  if (!reply.empty() && (reply[0] == '+' || reply[0] == '-')) {
    negative = reply[0] == '-';
    reply.remove_prefix(1);
  }
  std::optional<uint32_t> magnitude;
  if (!reply.empty() && reply[0] == '$') {
    magnitude = ParseDigits(reply.substr(1), 16, UINT32_MAX);
  } else {
    magnitude = ParseDigits(reply, 10, INT32_MAX);
  }
  if (!magnitude) return std::nullopt;
  // Two's complement: "-$1" and "$FFFFFFFF" are both -1.
  const uint32_t bits = negative ? 0u - *magnitude : *magnitude;
  return static_cast<int32_t>(bits);
}

}  // namespace psion
