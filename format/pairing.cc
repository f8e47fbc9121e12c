#include "format/pairing.h"

namespace psion {
namespace {

// The first index from `first` on whose pair (i, i + 1) differs in size,
// or sizes.size() when every pair is of one size.
size_t FirstUnequalPair(std::span<const BitmapSize> sizes, size_t first) {
  for (size_t i = first; i + 1 < sizes.size(); i += 2) {
    if (!(sizes[i] == sizes[i + 1])) return i;
  }
  return sizes.size();
}

bool Pairs(std::span<const BitmapSize> sizes, size_t first) {
  return (sizes.size() - first) % 2 == 0 && FirstUnequalPair(sizes, first) == sizes.size();
}

// Where pairing starts, or sizes.size() when every bitmap stays alone.
size_t AutoPairsFrom(std::span<const BitmapSize> sizes) {
  if (sizes.size() % 2 == 0) return Pairs(sizes, 0) ? 0 : sizes.size();
  return sizes[0] == kIconSize && Pairs(sizes, 1) ? 1 : sizes.size();
}

void Add(std::span<const BitmapSize> sizes, Picture picture, Pairing& pairing) {
  const BitmapSize size = sizes[picture.black];
  if (size.width != 0 && size.height != 0) pairing.pictures.push_back(picture);
}

}  // namespace

Pairing PairBitmaps(std::span<const BitmapSize> sizes, PairingMode mode) {
  Pairing pairing;
  size_t pairs_from = sizes.size();
  if (mode == PairingMode::kAuto) pairs_from = AutoPairsFrom(sizes);
  if (mode == PairingMode::kAll) {
    pairing.odd_count = sizes.size() % 2 != 0;
    pairing.unequal = FirstUnequalPair(sizes, 0);
    pairing.refused = pairing.odd_count || pairing.unequal != sizes.size();
    if (pairing.refused) return pairing;
    pairs_from = 0;
  }
  for (size_t i = 0; i < pairs_from; ++i) Add(sizes, {i, std::nullopt}, pairing);
  for (size_t i = pairs_from; i + 1 < sizes.size(); i += 2) Add(sizes, {i, i + 1}, pairing);
  return pairing;
}

}  // namespace psion
