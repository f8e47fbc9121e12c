// The whole-picture forms of the decoders, the same on both systems: the
// rows gathered by a WholeGraySink.
#include "codecs/picture_decoder.h"
#include "imaging/gray_row_sink.h"

namespace psion {

DecodeResult DecodeWhole(ByteSource& source, PictureShape at_least, const Backdrop& backdrop) {
  WholeGraySink sink(backdrop);
  DecodeStatus status = DecodePicture(source, at_least, sink);
  if (!status.ok()) return DecodeFailure(status.fault, std::move(status.detail));
  GrayPicture picture = sink.Take();
  // A library that stops before its first row without a word.
  if (picture.pixels.empty()) return DecodeFailure(DecodeFault::kDamaged, kNoRows);
  return {DecodeFault::kNone, "", std::move(picture)};
}

ProbeResult ProbePicture(std::span<const uint8_t> bytes) {
  MemorySource source(bytes);
  return ProbePicture(source);
}

DecodeResult DecodePicture(std::span<const uint8_t> bytes, PictureShape at_least,
                           const Backdrop& backdrop) {
  MemorySource source(bytes);
  return DecodeWhole(source, at_least, backdrop);
}

}  // namespace psion
