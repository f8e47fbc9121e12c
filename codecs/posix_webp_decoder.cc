// WebP through libwebp: a still picture, lossy or lossless, with or
// without alpha. libwebp gives the whole picture as RGBA (four bytes a
// pixel, held while it is turned to gray). An animation is not read: its
// frames are not one picture.
#include <webp/decode.h>

#include "codecs/posix_decoders.h"
#include "imaging/gray_rows.h"

namespace psion {
namespace {

ProbeResult Features(std::span<const uint8_t> bytes) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
    return {DecodeFault::kDamaged, "damaged WebP: its header is cut or broken", {}};
  }
  if (features.has_animation != 0) {
    return {DecodeFault::kUnsupported, "an animated WebP is not read", {}};
  }
  const auto width = static_cast<size_t>(features.width);
  const auto height = static_cast<size_t>(features.height);
  return {DecodeFault::kNone, "", {PictureKind::kWebp, {width, height}, kUpright}};
}

}  // namespace

ProbeResult ProbeWebp(std::span<const uint8_t> bytes) { return Features(bytes); }

DecodeResult DecodeWebp(std::span<const uint8_t> bytes, const Backdrop& backdrop) {
  const ProbeResult probe = Features(bytes);
  if (probe.fault != DecodeFault::kNone) return DecodeFailure(probe.fault, probe.detail);
  int width = 0;
  int height = 0;
  uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
  if (rgba == nullptr) {
    return DecodeFailure(DecodeFault::kDamaged, "damaged WebP: its data is cut or broken");
  }
  DecodeResult result;
  result.picture = WhitePicture(static_cast<size_t>(width), static_cast<size_t>(height));
  const size_t pixels = result.picture.pixels.size();
  GrayFromRow({rgba, pixels * 4}, PixelLayout::kRgba, result.picture.pixels, backdrop);
  WebPFree(rgba);
  return result;
}

}  // namespace psion
