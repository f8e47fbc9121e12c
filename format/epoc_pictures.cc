#include "format/epoc_pictures.h"

namespace psion {
namespace {

bool SameSize(const MbmBitmap& a, const MbmBitmap& b) {
  return a.header.width == b.header.width && a.header.height == b.header.height;
}

bool Whole(const MbmBitmap& bitmap) {
  return bitmap.Readable() && bitmap.fault != BitmapFault::kEndsEarly;
}

}  // namespace

std::vector<EpocPicture> EpocPictures(const MbmFile& file, bool apart) {
  std::vector<EpocPicture> pictures;
  const std::vector<MbmBitmap>& bitmaps = file.bitmaps;
  pictures.reserve(bitmaps.size());
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    EpocPicture picture{i, std::nullopt, std::nullopt};
    if (file.kind == EpocKind::kSketch && PageHolds(file.sketch_page, bitmaps[i].header)) {
      picture.page = file.sketch_page;
    }
    const bool pair = !apart && file.kind == EpocKind::kAif && i + 1 < bitmaps.size() &&
                      SameSize(bitmaps[i], bitmaps[i + 1]);
    if (pair) picture.mask = ++i;
    pictures.push_back(picture);
  }
  return pictures;
}

bool Drawable(const MbmFile& file, const EpocPicture& picture) {
  if (!Whole(file.bitmaps[picture.bitmap])) return false;
  return !picture.mask || Whole(file.bitmaps[*picture.mask]);
}

}  // namespace psion
