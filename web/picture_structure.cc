#include "web/picture_structure.h"

#include <algorithm>
#include <array>

namespace psion {
namespace {

template <size_t N>
bool StartsWith(std::span<const uint8_t> bytes, const std::array<uint8_t, N>& signature) {
  return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

constexpr std::array<uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<uint8_t, 3> kGif = {'G', 'I', 'F'};
constexpr std::array<uint8_t, 2> kBmp = {'B', 'M'};
constexpr std::array<uint8_t, 2> kJpeg = {0xFF, 0xD8};

}  // namespace

bool PictureLooksWhole(std::span<const uint8_t> bytes, std::string* why) {
  if (StartsWith(bytes, kPng)) return PngLooksWhole(bytes, why);
  if (StartsWith(bytes, kGif)) return GifLooksWhole(bytes, why);
  if (StartsWith(bytes, kBmp)) return BmpLooksWhole(bytes, why);
  if (StartsWith(bytes, kJpeg)) return JpegLooksWhole(bytes, why);
  return true;
}

}  // namespace psion
