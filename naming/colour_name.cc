#include "naming/colour_name.h"

#include <array>
#include <string>

namespace psion {
namespace {

struct Named {
  std::string_view name;
  Rgb rgb;
};

constexpr std::array<Named, 9> kNames = {{
    {"black", {0, 0, 0}},
    {"white", {255, 255, 255}},
    {"gray", {128, 128, 128}},
    {"red", {255, 0, 0}},
    {"green", {0, 255, 0}},
    {"blue", {0, 0, 255}},
    {"yellow", {255, 255, 0}},
    {"cyan", {0, 255, 255}},
    {"magenta", {255, 0, 255}},
}};

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// #RGB or #RRGGBB, without the #.
std::optional<Rgb> FromHex(std::string_view digits) {
  if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
  std::array<int, 6> values = {};
  for (size_t i = 0; i < digits.size(); ++i) {
    const std::optional<int> digit = HexDigit(digits[i]);
    if (!digit) return std::nullopt;
    values[i] = *digit;
  }
  const auto channel = [&](size_t i) {
    return static_cast<uint8_t>(digits.size() == 3 ? values[i] * 17
                                                   : values[2 * i] * 16 + values[2 * i + 1]);
  };
  return Rgb{channel(0), channel(1), channel(2)};
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::optional<Rgb> ColourNamed(std::string_view text) {
  if (text.starts_with('#')) return FromHex(text.substr(1));
  const std::string lower = Lower(text);
  for (const Named& named : kNames) {
    if (named.name == lower || (named.name == "gray" && lower == "grey")) return named.rgb;
  }
  return std::nullopt;
}

}  // namespace psion
