// The decoder of a picture is chosen by its first bytes, never by its name.
#include "codecs/bmp_reader.h"
#include "codecs/netpbm_reader.h"
#include "codecs/picture_decoder.h"
#include "codecs/posix_decoders.h"
#include "codecs/signatures.h"

namespace psion {
namespace {

constexpr PictureKind kKindsRead[] = {PictureKind::kPng,  PictureKind::kJpeg,  PictureKind::kGif,
                                      PictureKind::kBmp,  PictureKind::kTiff,  PictureKind::kWebp,
                                      PictureKind::kHeic, PictureKind::kNetpbm};

}  // namespace

ProbeResult ProbePicture(std::span<const uint8_t> bytes) {
  if (LooksLikePng(bytes)) return ProbePng(bytes);
  if (LooksLikeJpeg(bytes)) return ProbeJpeg(bytes);
  if (LooksLikeGif(bytes)) return ProbeGif(bytes);
  if (LooksLikeBmp(bytes)) return ProbeBmp(bytes);
  if (LooksLikeTiff(bytes)) return ProbeTiff(bytes);
  if (LooksLikeWebp(bytes)) return ProbeWebp(bytes);
  if (LooksLikeHeic(bytes)) return ProbeHeic(bytes);
  if (LooksLikeNetpbm(bytes)) return ProbeNetpbm(bytes);
  return {DecodeFault::kNotAPicture, NotAPicture(kKindsRead), {}};
}

DecodeResult DecodePicture(std::span<const uint8_t> bytes, PictureShape at_least,
                           const Backdrop& backdrop) {
  if (LooksLikePng(bytes)) return DecodePng(bytes, backdrop);
  if (LooksLikeJpeg(bytes)) return DecodeJpeg(bytes, at_least, backdrop);
  if (LooksLikeGif(bytes)) return DecodeGif(bytes, backdrop);
  if (LooksLikeBmp(bytes)) return DecodeBmp(bytes, backdrop);
  if (LooksLikeTiff(bytes)) return DecodeTiff(bytes, backdrop);
  if (LooksLikeWebp(bytes)) return DecodeWebp(bytes, backdrop);
  if (LooksLikeHeic(bytes)) return DecodeHeic(bytes, backdrop);
  if (LooksLikeNetpbm(bytes)) return DecodeNetpbm(bytes, backdrop);
  return DecodeFailure(DecodeFault::kNotAPicture, NotAPicture(kKindsRead));
}

}  // namespace psion
