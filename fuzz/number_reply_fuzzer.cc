// Number replies against an independent reading with std::from_chars.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dialogue/number_reply.h"

namespace {

std::optional<int32_t> Model(std::string_view reply) {
  bool negative = false;
  if (!reply.empty() && (reply[0] == '+' || reply[0] == '-')) {
    negative = reply[0] == '-';
    reply.remove_prefix(1);
  }
  int base = 10;
  uint64_t limit = INT32_MAX;
  if (!reply.empty() && reply[0] == '$') {
    base = 16;
    limit = UINT32_MAX;
    reply.remove_prefix(1);
  }
  if (reply.empty() || reply[0] == '+' || reply[0] == '-') return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(reply.data(), reply.data() + reply.size(), value, base);
  if (error != std::errc() || end != reply.data() + reply.size() || value > limit) {
    return std::nullopt;
  }
  const uint32_t bits = static_cast<uint32_t>(value);
  return static_cast<int32_t>(negative ? 0u - bits : bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string_view> token = psion::ReplyToken(line);
  if (!token) {
    for (const char c : line) {
      if (static_cast<unsigned char>(c) > 32) std::abort();  // a reply was missed
    }
    return 0;
  }
  if (token->empty() || token->size() > 4 * psion::kReplyCharacters) std::abort();
  if (psion::ParseNumberReply(*token) != Model(*token)) std::abort();
  return 0;
}
