/*
 * Decides whether a file can hold a set of bitmaps by giving their shapes to the checks of the PIC
 * and MBM writers, then turns a refusal into words. FileHolds chooses between PicHolds and
 * MbmHolds for pictures of one shape, while JoinedFileHolds takes pictures whose shapes may
 * differ. `why` is written just before a false answer and left alone on a true one, so it must
 * point to a string.
 */
#include "road/limits.h"

#include <vector>

#include "format/mbm_writer.h"
#include "format/pic_writer.h"

namespace psion {

bool PicHolds(PictureShape shape, size_t count, std::string* why) {
  const BitmapShape bitmap{shape.width, shape.height};
  const std::vector<BitmapShape> shapes(count, bitmap);
  switch (CheckPicShapes(shapes)) {
    case PicRefusal::kNone:
      return true;
    case PicRefusal::kTooManyBitmaps:
      *why = std::to_string(count) + " bitmaps; a PIC holds at most 32767";
      return false;
    default:
      *why = "is " + ShapeText(shape) + ", " + std::to_string(PackedBitmapBytes(bitmap)) +
             " bytes a bitmap; a PIC bitmap holds at most 65535 and 32767 rows or columns (try "
             "--size, such as --size 480x160)";
      return false;
  }
}

bool MbmHolds(PictureShape shape, size_t count, const BitmapRule& rule, std::string* why) {
  std::vector<MbmImage> one;
  // No planes are given, so rule.mask alone decides whether `one` gets one image or two: 3
  // pictures with masks are checked as 6 bitmaps.
  AddMbmImages(shape, {}, rule, one);
  std::vector<MbmImage> images;
  images.reserve(count * one.size());
  for (size_t i = 0; i < count; ++i) images.insert(images.end(), one.begin(), one.end());
  const std::string bitmaps = std::to_string(images.size()) + " bitmaps";
  switch (CheckMbmImages(images)) {
    case MbmRefusal::kNone:
    // A count of 0 leaves `images` empty, and nothing to write breaks no limit.
    case MbmRefusal::kNoBitmaps:
      return true;
    case MbmRefusal::kTooManyBitmaps:
      *why = bitmaps + "; an MBM holds at most 65535 here";
      return false;
    case MbmRefusal::kTooLargeFile:
      *why = bitmaps + " of " + ShapeText(shape) +
             " make an MBM past 4 GB, more than its offsets reach";
      return false;
    default:
      *why = "is " + ShapeText(shape) +
             "; an MBM bitmap holds at most 65535 rows or columns (try --size, such as --size "
             "640x240)";
      return false;
  }
}

bool FileHolds(PictureShape shape, size_t count, const BitmapRule& rule, std::string* why) {
  // A PIC stores each plane as its own bitmap, so 10 pictures of two planes count as 20; MbmHolds
  // adds the masks itself.
  return rule.mbm ? MbmHolds(shape, count, rule, why)
                  : PicHolds(shape, count * static_cast<size_t>(rule.planes), why);
}

bool JoinedFileHolds(std::span<const RoadPlanes> pictures, size_t bitmaps, const BitmapRule& rule,
                     std::string* why) {
  if (!rule.mbm) {
    // For a PIC the count alone decides; the shapes in `pictures` are not looked at.
    if (bitmaps <= kMaxBitmapCount) return true;
    *why = std::to_string(bitmaps) + " bitmaps; a PIC holds at most 32767";
    return false;
  }
  std::vector<MbmImage> images;
  for (const RoadPlanes& picture : pictures) {
    AddMbmImages(picture.shape, picture.planes, rule, images);
  }
  if (CheckMbmImages(images) == MbmRefusal::kNone) return true;
  *why = std::to_string(bitmaps) + " bitmaps; an MBM holds at most 65535 here, within 4 GB";
  return false;
}

}  // namespace psion
