#include "web/pic_reading.h"

#include <sstream>
#include <utility>

#include "format/epoc_uids.h"
#include "format/mbm_listing.h"
#include "format/mbm_pixels.h"
#include "format/mbm_rows.h"
#include "format/picture_rows.h"
#include "web/tone_paint.h"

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
  if (!check_.IsPic() && HasEpocSignature(bytes_)) {
    ReadSeries5(name, mode);
    return;
  }
  if (!check_.IsPic()) {
    messages_.push_back({"not a PIC, MBM, AIF or Sketch file"});
    return;
  }
  pairing_ = PairChecked(check_, mode);
  std::ostringstream listing;
  WriteListing(listing, name, check_, pairing_);
  listing_ = listing.str();
  ForEachFinding(check_, [this](const Finding& finding) { messages_.push_back(finding); });
  if (pairing_.refused) messages_.push_back({PairingRefusalText(pairing_)});
}

void PicReading::ReadSeries5(std::string_view name, PairingMode mode) {
  epoc_ = ReadMbmLayout(source_);
  if (!epoc_.Readable() && !epoc_.header_cut_short) {
    messages_.push_back({"a Series 5 file of a kind not read: not an MBM, AIF or Sketch file"});
    return;
  }
  if (epoc_.Readable()) {
    CheckMbmData(source_, epoc_);
    epoc_pictures_ = EpocPictures(epoc_, mode == PairingMode::kNone);
    std::ostringstream listing;
    WriteMbmListing(listing, name, epoc_, epoc_pictures_);
    listing_ = listing.str();
  }
  ForEachMbmFinding(epoc_, [this](const Finding& finding) { messages_.push_back(finding); });
}

size_t PicReading::picture_count() const {
  return check_.IsPic() ? pairing_.pictures.size() : epoc_pictures_.size();
}

uint16_t PicReading::Width(size_t picture) const {
  if (!check_.IsPic()) {
    return static_cast<uint16_t>(epoc_.bitmaps[epoc_pictures_[picture].bitmap].header.width);
  }
  return check_.bitmaps[pairing_.pictures[picture].black].descriptor.width;
}

uint16_t PicReading::Height(size_t picture) const {
  if (!check_.IsPic()) {
    return static_cast<uint16_t>(epoc_.bitmaps[epoc_pictures_[picture].bitmap].header.height);
  }
  return check_.bitmaps[pairing_.pictures[picture].black].descriptor.height;
}

bool PicReading::Drawable(size_t picture) const {
  if (!check_.IsPic()) return psion::Drawable(epoc_, epoc_pictures_[picture]);
  return psion::Drawable(check_, pairing_.pictures[picture]);
}

namespace {

// One bitmap's pixels, row after row, as colours; a mask's as its levels.
void PaintBitmap(ByteSource& source, const MbmBitmap& bitmap, bool mask, std::span<uint8_t> rgba) {
  const PixelFormat format = *FormatOf(bitmap.header);
  MbmRows rows(source, bitmap);
  std::vector<uint8_t> row(rows.row_bytes());
  const size_t step = UnpackedPixelBytes(format);
  std::vector<uint8_t> pixels(size_t{bitmap.header.width} * step);
  size_t at = 0;
  for (uint32_t y = 0; y < bitmap.header.height; ++y) {
    rows.Next(row);  // the source is memory: a row is always there
    UnpackPixels(row, format, pixels);
    for (size_t x = 0; x < bitmap.header.width; ++x, at += 4) {
      const Rgb c = PixelColor(format, std::span(pixels).subspan(x * step, step));
      if (mask) {
        // Black where the picture is seen, white where it is clear.
        rgba[at + 3] =
            static_cast<uint8_t>(255 - (299u * c[0] + 587u * c[1] + 114u * c[2] + 500) / 1000);
        continue;
      }
      rgba[at] = c[0];
      rgba[at + 1] = c[1];
      rgba[at + 2] = c[2];
      rgba[at + 3] = 255;
    }
  }
}

}  // namespace

void PicReading::DrawRgba(size_t picture, std::span<uint8_t> rgba) {
  if (check_.IsPic()) {
    std::vector<uint8_t> tones(rgba.size() / 4);
    Draw(picture, tones);
    PaintTones(tones, rgba);
    return;
  }
  const EpocPicture& p = epoc_pictures_[picture];
  PaintBitmap(source_, epoc_.bitmaps[p.bitmap], false, rgba);
  if (p.mask) PaintBitmap(source_, epoc_.bitmaps[*p.mask], true, rgba);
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
