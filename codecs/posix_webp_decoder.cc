// WebP through libwebp: a still picture, lossy or lossless, with or
// without alpha. libwebp decodes from memory, so the file is read whole,
// its head alone for the probe. It gives the whole picture as RGBA (four
// bytes a pixel, held while its rows go to the sink), and a lossless one is first
// decoded whole as ARGB, four bytes more: the probe says so in
// whole_bytes, so that --max-pixels weighs them. An animation is not read:
// its frames are not one picture. libwebp is opened on the first WebP
// (posix_library.h).
#include <webp/decode.h>

#include <algorithm>
#include <vector>

#include "codecs/posix_decoders.h"
#include "codecs/posix_library.h"
#include "codecs/source_reader.h"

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

// The features from the file's head: the first `count` bytes, or all of
// them where those do not hold the headers.
ProbeResult Features(const Webp& webp, ByteSource& source, size_t count) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(count, source.Size())));
  WebPBitstreamFeatures features;
  VP8StatusCode code = VP8_STATUS_NOT_ENOUGH_DATA;
  if (source.ReadAt(0, bytes)) {
    code = webp.get_features(bytes.data(), bytes.size(), &features, WEBP_DECODER_ABI_VERSION);
  }
  if (code == VP8_STATUS_NOT_ENOUGH_DATA && bytes.size() < source.Size()) {
    return Features(webp, source, static_cast<size_t>(source.Size()));
  }
  if (code != VP8_STATUS_OK) {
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

ProbeResult ProbeWebp(ByteSource& source) {
  // Its headers lie within its first chunks.
  constexpr size_t kHeadBytes = 4096;
  const Webp* webp = OpenWebp();
  if (webp == nullptr) return {DecodeFault::kUnsupported, kNoLibwebp, {}};
  return Features(*webp, source, kHeadBytes);
}

DecodeStatus DecodeWebp(ByteSource& source, RowSink& sink) {
  const ProbeResult probe = ProbeWebp(source);
  if (probe.fault != DecodeFault::kNone) return Faulted(probe.fault, probe.detail);
  const Webp& webp = *OpenWebp();  // the probe found it
  std::vector<uint8_t> bytes;
  int width = 0;
  int height = 0;
  uint8_t* rgba = ReadWhole(source, bytes)
                      ? webp.decode_rgba(bytes.data(), bytes.size(), &width, &height)
                      : nullptr;
  if (rgba == nullptr) {
    return Faulted(DecodeFault::kDamaged, "damaged WebP: its data is cut or broken");
  }
  bytes = {};
  const auto row_bytes = static_cast<size_t>(width) * 4;
  sink.Begin({static_cast<size_t>(width), static_cast<size_t>(height)});
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    sink.Row({rgba + y * row_bytes, row_bytes}, PixelLayout::kRgba);
  }
  webp.free_rgba(rgba);
  return {};
}

}  // namespace psion
