#include "inkpeek/epoc_picture_rows.h"

#include <algorithm>
#include <cstddef>

#include "format/epoc_palettes.h"
#include "format/mbm_pixels.h"

namespace psion {
namespace {

PictureDepth LayoutOf(const PixelFormat& format, const BitmapHeader& header, bool gray) {
  PictureDepth layout;
  layout.width = header.width;
  layout.height = header.height;
  if (gray) return layout;  // 8-bit gray
  switch (format.form) {
    case PixelForm::kGray:
      layout.bits = format.bits;
      break;
    case PixelForm::kPalette:
      layout.kind = PictureDepth::Kind::kPalette;
      layout.bits = format.bits;
      for (unsigned i = 0; i < (1u << format.bits); ++i) {
        layout.palette.push_back(format.bits == 4 ? Color16(i) : Color256(i));
      }
      break;
    case PixelForm::kRgb:
      layout.kind = PictureDepth::Kind::kRgb;
      break;
  }
  return layout;
}

// White in the picture's pixels, opaque.
std::vector<uint8_t> WhitePixel(const PixelFormat& format, const PictureDepth& layout, bool gray) {
  std::vector<uint8_t> white;
  if (gray) {
    white = {255};
  } else if (format.form == PixelForm::kGray) {
    white = {static_cast<uint8_t>((1u << format.bits) - 1)};
  } else if (format.form == PixelForm::kRgb) {
    white = {255, 255, 255};
  } else {
    const Rgb kWhite = {255, 255, 255};
    const auto found = std::find(layout.palette.begin(), layout.palette.end(), kWhite);
    white = {static_cast<uint8_t>(found - layout.palette.begin())};
  }
  if (layout.alpha) white.push_back(255);
  return white;
}

uint8_t Luma(const Rgb& c) {
  return static_cast<uint8_t>((299u * c[0] + 587u * c[1] + 114u * c[2] + 500) / 1000);
}

}  // namespace

EpocPictureRows::EpocPictureRows(ByteSource& source, const MbmFile& file,
                                 const EpocPicture& picture, bool gray)
    : format_(*FormatOf(file.bitmaps[picture.bitmap].header)),
      bitmap_width_(file.bitmaps[picture.bitmap].header.width),
      bitmap_height_(file.bitmaps[picture.bitmap].header.height),
      page_(picture.page),
      gray_(gray),
      rows_(source, file.bitmaps[picture.bitmap]) {
  const MbmBitmap& bitmap = file.bitmaps[picture.bitmap];
  layout_ = LayoutOf(format_, bitmap.header, gray);
  layout_.alpha = picture.mask.has_value() && !gray;
  if (page_) {
    layout_.width = page_->width;
    layout_.height = page_->height;
    white_ = WhitePixel(format_, layout_, gray);
    on_page_.resize(size_t{bitmap_width_} * layout_.PixelBytes());
  }
  row_.resize(rows_.row_bytes());
  unpacked_.resize(size_t{bitmap.header.width} * UnpackedPixelBytes(format_));
  if (picture.mask) {
    const MbmBitmap& mask = file.bitmaps[*picture.mask];
    mask_rows_.emplace(source, mask);
    mask_format_ = *FormatOf(mask.header);
    mask_row_.resize(mask_rows_->row_bytes());
    mask_levels_.resize(size_t{mask.header.width} * UnpackedPixelBytes(mask_format_));
  }
}

bool EpocPictureRows::Next(std::span<uint8_t> pixels) {
  if (!page_) return BitmapRow(pixels);
  const uint32_t y = y_++;
  const size_t step = white_.size();
  for (size_t at = 0; at < pixels.size(); at += step) {
    std::copy(white_.begin(), white_.end(), pixels.begin() + static_cast<std::ptrdiff_t>(at));
  }
  if (y < page_->y || y - page_->y >= bitmap_height_) return true;
  if (!BitmapRow(on_page_)) return false;
  std::copy(on_page_.begin(), on_page_.end(),
            pixels.begin() + static_cast<std::ptrdiff_t>(size_t{page_->x} * step));
  return true;
}

bool EpocPictureRows::BitmapRow(std::span<uint8_t> pixels) {
  if (rows_.Next(row_) != MbmRows::Result::kRow) return false;
  UnpackPixels(row_, format_, unpacked_);
  if (mask_rows_) {
    if (mask_rows_->Next(mask_row_) != MbmRows::Result::kRow) return false;
    UnpackPixels(mask_row_, mask_format_, mask_levels_);
  }
  const size_t in_step = UnpackedPixelBytes(format_);
  const size_t mask_step = UnpackedPixelBytes(mask_format_);
  const size_t out_step = layout_.PixelBytes();
  for (size_t x = 0; x < bitmap_width_; ++x) {
    const std::span<const uint8_t> pixel = std::span(unpacked_).subspan(x * in_step, in_step);
    // The mask is black where the picture is seen, white where it is clear.
    const uint8_t seen =
        mask_rows_
            ? static_cast<uint8_t>(
                  255 - Luma(PixelColor(mask_format_,
                                        std::span(mask_levels_).subspan(x * mask_step, mask_step))))
            : 255;
    uint8_t* out = &pixels[x * out_step];
    if (gray_) {
      out[0] = static_cast<uint8_t>(255 - (255 - Luma(PixelColor(format_, pixel))) * seen / 255);
      continue;
    }
    for (size_t i = 0; i < in_step; ++i) out[i] = pixel[i];
    if (layout_.alpha) out[in_step] = seen;
  }
  return true;
}

}  // namespace psion
