#include "imaging/picture_info.h"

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
  }
  return "picture";
}

}  // namespace psion
