// HEIC through libheif: the primary picture of the file, as it is shown
// (libheif turns, mirrors and crops it as the file asks, so it comes out
// upright), decoded whole to 8-bit RGBA and turned to gray.
#include <libheif/heif.h>

#include <memory>
#include <string>

#include "codecs/posix_decoders.h"
#include "imaging/gray_rows.h"

namespace psion {
namespace {

using Context = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using Handle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;
using Image = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

std::string Damaged(const heif_error& error) {
  return std::string("damaged HEIC: ") + (error.message != nullptr ? error.message : "unreadable");
}

// The file's primary picture; `fault` says why not.
struct Primary {
  Context context{heif_context_alloc(), heif_context_free};
  Handle handle{nullptr, heif_image_handle_release};
  std::string fault;
};

void Open(std::span<const uint8_t> bytes, Primary& primary) {
  heif_error error = heif_context_read_from_memory_without_copy(primary.context.get(), bytes.data(),
                                                                bytes.size(), nullptr);
  heif_image_handle* handle = nullptr;
  if (error.code == heif_error_Ok) {
    error = heif_context_get_primary_image_handle(primary.context.get(), &handle);
  }
  primary.handle.reset(handle);
  if (error.code != heif_error_Ok) primary.fault = Damaged(error);
}

}  // namespace

ProbeResult ProbeHeic(std::span<const uint8_t> bytes) {
  Primary primary;
  Open(bytes, primary);
  if (!primary.fault.empty()) return {DecodeFault::kDamaged, primary.fault, {}};
  const auto width = static_cast<size_t>(heif_image_handle_get_width(primary.handle.get()));
  const auto height = static_cast<size_t>(heif_image_handle_get_height(primary.handle.get()));
  if (width == 0 || height == 0)
    return {DecodeFault::kDamaged, "damaged HEIC: no picture size", {}};
  return {DecodeFault::kNone, "", {PictureKind::kHeic, {width, height}, kUpright}};
}

DecodeResult DecodeHeic(std::span<const uint8_t> bytes) {
  Primary primary;
  Open(bytes, primary);
  if (!primary.fault.empty()) return DecodeFailure(DecodeFault::kDamaged, primary.fault);
  heif_image* decoded = nullptr;
  const heif_error error = heif_decode_image(primary.handle.get(), &decoded, heif_colorspace_RGB,
                                             heif_chroma_interleaved_RGBA, nullptr);
  const Image image(decoded, heif_image_release);
  if (error.code != heif_error_Ok) return DecodeFailure(DecodeFault::kDamaged, Damaged(error));
  const auto width =
      static_cast<size_t>(heif_image_get_width(image.get(), heif_channel_interleaved));
  const auto height =
      static_cast<size_t>(heif_image_get_height(image.get(), heif_channel_interleaved));
  int stride = 0;
  const uint8_t* rgba =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (rgba == nullptr || width == 0 || height == 0) {
    return DecodeFailure(DecodeFault::kDamaged, "damaged HEIC: no pixels");
  }
  DecodeResult result;
  result.picture = WhitePicture(width, height);
  for (size_t y = 0; y < height; ++y) {
    GrayFromRow({rgba + y * static_cast<size_t>(stride), width * 4}, PixelLayout::kRgba,
                {result.picture.pixels.data() + y * width, width});
  }
  return result;
}

}  // namespace psion
