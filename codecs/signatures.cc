#include "codecs/signatures.h"

#include <array>
#include <string_view>

namespace psion {
namespace {

std::string_view Text(std::span<const uint8_t> bytes, size_t at, size_t count) {
  if (bytes.size() < at + count) return {};
  return {reinterpret_cast<const char*>(bytes.data()) + at, count};
}

}  // namespace

bool LooksLikeWebp(std::span<const uint8_t> bytes) {
  return Text(bytes, 0, 4) == "RIFF" && Text(bytes, 8, 4) == "WEBP";
}

bool LooksLikeHeic(std::span<const uint8_t> bytes) {
  constexpr std::array<std::string_view, 10> kBrands = {"heic", "heix", "heim", "heis", "hevc",
                                                        "hevx", "hevm", "hevs", "mif1", "msf1"};
  if (Text(bytes, 4, 4) != "ftyp") return false;
  const std::string_view brand = Text(bytes, 8, 4);
  for (const std::string_view known : kBrands) {
    if (brand == known) return true;
  }
  return false;
}

}  // namespace psion
