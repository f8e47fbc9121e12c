#include "web/pic_reading.h"

#include <sstream>
#include <utility>

#include "format/picture_rows.h"

namespace psion {
namespace {

Pairing PairChecked(const PicCheck& check, PairingMode mode) {
  std::vector<BitmapSize> sizes(check.bitmaps.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    sizes[i] = {check.bitmaps[i].descriptor.width, check.bitmaps[i].descriptor.height};
  }
  return PairBitmaps(sizes, mode);
}

}  // namespace

PicReading::PicReading(std::string_view name, std::vector<uint8_t> bytes, PairingMode mode)
    : bytes_(std::move(bytes)), source_(bytes_), check_(CheckPicFile(source_)) {
  if (!check_.IsPic()) {
    messages_.push_back({"not a PIC file"});
    return;
  }
  pairing_ = PairChecked(check_, mode);
  std::ostringstream listing;
  WriteListing(listing, name, check_, pairing_);
  listing_ = listing.str();
  ForEachFinding(check_, [this](const Finding& finding) { messages_.push_back(finding); });
  if (pairing_.refused) messages_.push_back({PairingRefusalText(pairing_)});
}

uint16_t PicReading::Width(size_t picture) const {
  return check_.bitmaps[pairing_.pictures[picture].black].descriptor.width;
}

uint16_t PicReading::Height(size_t picture) const {
  return check_.bitmaps[pairing_.pictures[picture].black].descriptor.height;
}

bool PicReading::Drawable(size_t picture) const {
  return psion::Drawable(check_, pairing_.pictures[picture]);
}

void PicReading::Draw(size_t picture, std::span<uint8_t> pixels) {
  const Picture& p = pairing_.pictures[picture];
  const BitmapCheck* gray = p.gray ? &check_.bitmaps[*p.gray] : nullptr;
  PictureRows rows(source_, check_.bitmaps[p.black], gray);
  // The source is memory: a row is always there.
  for (size_t y = 0; y < rows.height(); ++y)
    rows.Next(pixels.subspan(y * rows.width(), rows.width()));
}

}  // namespace psion
