// The picture decoders' entry on any bytes: the probe and the decode never
// crash, and agree with each other, the plain model of a decoder: a
// picture the probe accepts decodes to its stored size (a JPEG to the size
// libjpeg shrinks it to), a byte a pixel, or fails with a reason.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "codecs/jpeg_shrink.h"
#include "codecs/picture_decoder.h"

namespace {

// Pictures larger than this are refused as inkroad's --max-pixels would,
// so that a fuzzed header cannot ask for gigabytes.
constexpr uint64_t kMaxPixels = uint64_t{1} << 22;

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const psion::ProbeResult probe = psion::ProbePicture(bytes);
  if (probe.fault != psion::DecodeFault::kNone) {
    Check(!probe.detail.empty());
    return 0;
  }
  const psion::PictureShape stored = probe.info.stored;
  Check(stored.width > 0 && stored.height > 0);
  Check(probe.info.orientation >= 1 && probe.info.orientation <= 8);
  if (uint64_t{stored.width} * stored.height > kMaxPixels) return 0;
  // Asking for a quarter lets a JPEG shrink.
  const psion::PictureShape at_least{(stored.width + 3) / 4, (stored.height + 3) / 4};
  const psion::DecodeResult decoded = psion::DecodePicture(bytes, at_least);
  if (decoded.fault != psion::DecodeFault::kNone) {
    Check(!decoded.detail.empty());
    return 0;
  }
  const psion::GrayPicture& picture = decoded.picture;
  Check(picture.pixels.size() == picture.width * picture.height);
  if (probe.info.kind == psion::PictureKind::kJpeg) {
    const int eighths = psion::ShrinkEighths(stored, at_least);
    Check(picture.width == psion::ShrunkSide(stored.width, eighths));
    Check(picture.height == psion::ShrunkSide(stored.height, eighths));
  } else {
    Check(picture.width == stored.width && picture.height == stored.height);
  }
  return 0;
}
