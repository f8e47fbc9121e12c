// What a decoder tells of a picture: first from its header alone (so that
// a picture too large is refused before any pixel is decoded), then the
// decoded picture itself. Shared by the portable decoders here and the
// platform's (codecs/picture_decoder.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "codecs/exif_orientation.h"
#include "imaging/gray_picture.h"
#include "imaging/orientation.h"

namespace psion {

enum class PictureKind { kPng, kJpeg, kGif, kBmp, kNetpbm, kTiff, kWebp, kHeic };

// The name of a kind as a user knows it: "PNG", "JPEG", ...
const char* KindName(PictureKind kind);

// What a user is told of bytes that are none of the kinds a platform reads,
// the kinds named in their order: "not a PNG, JPEG or GIF picture". Each
// platform's decoders give their own list, so that the text is said alike.
std::string NotAPicture(std::span<const PictureKind> kinds);

enum class DecodeFault {
  kNone = 0,
  kNotAPicture = 1,  // none of the kinds read here
  kDamaged = 2,      // the kind is known, the file is cut or broken
  kUnsupported = 3,  // a variant of the kind that is not read (BMP's RLE, say)
};

struct PictureInfo {
  PictureKind kind = PictureKind::kPng;
  PictureShape stored;         // as the pixels are stored, before turning
  int orientation = kUpright;  // EXIF orientation (exif_orientation.h)
  // The bytes that decoding holds for the whole picture at once where the
  // decoder knows them to be more than its gray picture's byte a pixel: a
  // JPEG of several scans (progressive) keeps all its coefficients, 2 to 8
  // bytes a pixel, however small it is shrunk; WebP and HEIC the RGBA
  // picture, 4 (a lossless WebP 8). 0 for the rest, whose rows flow.
  uint64_t whole_bytes = 0;
};

struct ProbeResult {
  DecodeFault fault = DecodeFault::kNone;
  std::string detail;  // what is wrong, for the user, when fault is not kNone
  PictureInfo info;
};

struct DecodeResult {
  DecodeFault fault = DecodeFault::kNone;
  std::string detail;
  GrayPicture picture;  // as stored (not turned), possibly shrunk as asked
};

inline DecodeResult DecodeFailure(DecodeFault fault, std::string detail) {
  return {fault, std::move(detail), {}};
}

// How a decoding that gave its rows to a sink (imaging/row_sink.h) ended.
// The sink may have been given some rows of a picture that then failed.
struct DecodeStatus {
  DecodeFault fault = DecodeFault::kNone;
  std::string detail;
  bool ok() const { return fault == DecodeFault::kNone; }
};

inline DecodeStatus Faulted(DecodeFault fault, std::string detail) {
  return {fault, std::move(detail)};
}

}  // namespace psion
