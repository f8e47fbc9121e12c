#include "codecs/picture_info.h"

namespace psion {

const char* KindName(PictureKind kind) {
  switch (kind) {
    case PictureKind::kPng:
      return "PNG";
    case PictureKind::kJpeg:
      return "JPEG";
    case PictureKind::kGif:
      return "GIF";
    case PictureKind::kBmp:
      return "BMP";
    case PictureKind::kNetpbm:
      return "netpbm";
    case PictureKind::kTiff:
      return "TIFF";
    case PictureKind::kWebp:
      return "WebP";
    case PictureKind::kHeic:
      return "HEIC";
  }
  return "picture";
}

std::string NotAPicture(std::span<const PictureKind> kinds) {
  std::string text = "not a";
  for (size_t i = 0; i < kinds.size(); ++i) {
    text += i == 0 ? " " : i + 1 == kinds.size() ? " or " : ", ";
    text += KindName(kinds[i]);
  }
  return text + " picture";
}

}  // namespace psion
