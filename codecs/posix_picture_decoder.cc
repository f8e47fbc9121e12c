// The decoder of a picture is chosen by its first bytes, never by its name.
#include <array>

#include "codecs/bmp_reader.h"
#include "codecs/netpbm_reader.h"
#include "codecs/picture_decoder.h"
#include "codecs/posix_decoders.h"
#include "codecs/signatures.h"
#include "codecs/source_reader.h"

namespace psion {
namespace {

constexpr PictureKind kKindsRead[] = {PictureKind::kPng,  PictureKind::kJpeg,  PictureKind::kGif,
                                      PictureKind::kBmp,  PictureKind::kTiff,  PictureKind::kWebp,
                                      PictureKind::kHeic, PictureKind::kNetpbm};

// Enough to tell every kind by.
constexpr size_t kHeadBytes = 16;

}  // namespace

ProbeResult ProbePicture(ByteSource& source) {
  std::array<uint8_t, kHeadBytes> room{};
  const std::span<const uint8_t> head = ReadHead(source, room);
  if (LooksLikePng(head)) return ProbePng(source);
  if (LooksLikeJpeg(head)) return ProbeJpeg(source);
  if (LooksLikeGif(head)) return ProbeGif(source);
  if (LooksLikeBmp(head)) return ProbeBmp(source);
  if (LooksLikeTiff(head)) return ProbeTiff(source);
  if (LooksLikeWebp(head)) return ProbeWebp(source);
  if (LooksLikeHeic(head)) return ProbeHeic(source);
  if (LooksLikeNetpbm(head)) return ProbeNetpbm(source);
  return {DecodeFault::kNotAPicture, NotAPicture(kKindsRead), {}};
}

DecodeStatus DecodePicture(ByteSource& source, PictureShape at_least, RowSink& sink) {
  std::array<uint8_t, kHeadBytes> room{};
  const std::span<const uint8_t> head = ReadHead(source, room);
  if (LooksLikePng(head)) return DecodePng(source, sink);
  if (LooksLikeJpeg(head)) return DecodeJpeg(source, at_least, sink);
  if (LooksLikeGif(head)) return DecodeGif(source, sink);
  if (LooksLikeBmp(head)) return DecodeBmp(source, sink);
  if (LooksLikeTiff(head)) return DecodeTiff(source, sink);
  if (LooksLikeWebp(head)) return DecodeWebp(source, sink);
  if (LooksLikeHeic(head)) return DecodeHeic(source, sink);
  if (LooksLikeNetpbm(head)) return DecodeNetpbm(source, sink);
  return Faulted(DecodeFault::kNotAPicture, NotAPicture(kKindsRead));
}

}  // namespace psion
