// WebP through libwebp: a still picture, lossy or lossless, with or
// without alpha. libwebp gives the whole picture as RGBA (four bytes a
// pixel, held while it is turned to gray), and a lossless one is first
// decoded whole as ARGB, four bytes more: the probe says so in
// whole_bytes, so that --max-pixels weighs them. An animation is not read:
// its frames are not one picture. libwebp is opened on the first WebP
// (posix_library.h).
#include <webp/decode.h>

#include "codecs/posix_decoders.h"
#include "codecs/posix_library.h"
#include "imaging/gray_rows.h"

namespace psion {
namespace {

// libwebp's calls used here, found in the library when it is first needed.
// WebPGetFeatures is the header's inline call of WebPGetFeaturesInternal
// with the header's ABI version, which the library checks.
struct Webp {
  decltype(&WebPGetFeaturesInternal) get_features = nullptr;
  decltype(&WebPDecodeRGBA) decode_rgba = nullptr;
  decltype(&WebPFree) free_rgba = nullptr;
};

bool FindAll(void* library, Webp& webp) {
  return FindFunction(library, "WebPGetFeaturesInternal", webp.get_features) &&
         FindFunction(library, "WebPDecodeRGBA", webp.decode_rgba) &&
         FindFunction(library, "WebPFree", webp.free_rgba);
}

const Webp* OpenWebp() { return OpenOnce<Webp, FindAll>("libwebp.so.7"); }

constexpr char kNoLibwebp[] =
    "a WebP picture, and libwebp is not installed to read it (Debian's libwebp7)";

constexpr int kLossless = 2;  // WebPBitstreamFeatures.format

// What decoding holds at once beside the gray picture: the RGBA, the
// lossless picture's ARGB, or a lossy one's alpha plane.
uint64_t WholeBytes(const WebPBitstreamFeatures& features) {
  const uint64_t pixels = uint64_t(features.width) * uint64_t(features.height);
  const uint64_t more = features.format == kLossless ? 4 : features.has_alpha != 0 ? 1 : 0;
  return pixels * (4 + more);
}

ProbeResult Features(const Webp& webp, std::span<const uint8_t> bytes) {
  WebPBitstreamFeatures features;
  if (webp.get_features(bytes.data(), bytes.size(), &features, WEBP_DECODER_ABI_VERSION) !=
      VP8_STATUS_OK) {
    return {DecodeFault::kDamaged, "damaged WebP: its header is cut or broken", {}};
  }
  if (features.has_animation != 0) {
    return {DecodeFault::kUnsupported, "an animated WebP is not read", {}};
  }
  const auto width = static_cast<size_t>(features.width);
  const auto height = static_cast<size_t>(features.height);
  return {DecodeFault::kNone,
          "",
          {PictureKind::kWebp, {width, height}, kUpright, WholeBytes(features)}};
}

}  // namespace

ProbeResult ProbeWebp(std::span<const uint8_t> bytes) {
  const Webp* webp = OpenWebp();
  if (webp == nullptr) return {DecodeFault::kUnsupported, kNoLibwebp, {}};
  return Features(*webp, bytes);
}

DecodeResult DecodeWebp(std::span<const uint8_t> bytes, const Backdrop& backdrop) {
  const Webp* webp = OpenWebp();
  if (webp == nullptr) return DecodeFailure(DecodeFault::kUnsupported, kNoLibwebp);
  const ProbeResult probe = Features(*webp, bytes);
  if (probe.fault != DecodeFault::kNone) return DecodeFailure(probe.fault, probe.detail);
  int width = 0;
  int height = 0;
  uint8_t* rgba = webp->decode_rgba(bytes.data(), bytes.size(), &width, &height);
  if (rgba == nullptr) {
    return DecodeFailure(DecodeFault::kDamaged, "damaged WebP: its data is cut or broken");
  }
  DecodeResult result;
  result.picture = WhitePicture(static_cast<size_t>(width), static_cast<size_t>(height));
  const size_t pixels = result.picture.pixels.size();
  GrayFromRow({rgba, pixels * 4}, PixelLayout::kRgba, result.picture.pixels, backdrop);
  webp->free_rgba(rgba);
  return result;
}

}  // namespace psion
