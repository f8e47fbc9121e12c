#include "inkpeek/epoc_picture_rows.h"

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

uint8_t Luma(const Rgb& c) {
  return static_cast<uint8_t>((299u * c[0] + 587u * c[1] + 114u * c[2] + 500) / 1000);
}

}  // namespace

EpocPictureRows::EpocPictureRows(ByteSource& source, const MbmFile& file,
                                 const EpocPicture& picture, bool gray)
    : format_(*FormatOf(file.bitmaps[picture.bitmap].header)),
      gray_(gray),
      rows_(source, file.bitmaps[picture.bitmap]) {
  const MbmBitmap& bitmap = file.bitmaps[picture.bitmap];
  layout_ = LayoutOf(format_, bitmap.header, gray);
  layout_.alpha = picture.mask.has_value() && !gray;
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
  if (rows_.Next(row_) != MbmRows::Result::kRow) return false;
  UnpackPixels(row_, format_, unpacked_);
  if (mask_rows_) {
    if (mask_rows_->Next(mask_row_) != MbmRows::Result::kRow) return false;
    UnpackPixels(mask_row_, mask_format_, mask_levels_);
  }
  const size_t in_step = UnpackedPixelBytes(format_);
  const size_t mask_step = UnpackedPixelBytes(mask_format_);
  const size_t out_step = layout_.PixelBytes();
  for (size_t x = 0; x < layout_.width; ++x) {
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
