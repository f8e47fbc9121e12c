#include "inkroad/picture_road.h"

#include <algorithm>
#include <cstdint>

#include "codecs/picture_decoder.h"
#include "format/epoc_uids.h"
#include "format/mbm_writer.h"
#include "format/pic_layout.h"
#include "format/pic_writer.h"
#include "imaging/frames.h"
#include "imaging/scale.h"

namespace psion {
namespace {

std::string Shape(PictureShape shape) {
  return std::to_string(shape.width) + " x " + std::to_string(shape.height);
}

// --max-pixels bounds a picture's memory at about a byte a pixel: a
// picture held whole by its decoder weighs the bytes it holds.
Status CheckPixels(const PictureInfo& info, const RoadOptions& options) {
  const uint64_t pixels = uint64_t{info.stored.width} * info.stored.height;
  const std::string over = " over --max-pixels " + std::to_string(options.max_pixels);
  const std::string larger = " (give a larger --max-pixels to take it)";
  if (pixels > options.max_pixels) {
    return Status::Refused("is " + Shape(info.stored) + ", " + std::to_string(pixels) + " pixels," +
                           over + larger);
  }
  if (info.whole_bytes <= options.max_pixels) return Status::Ok();
  return Status::Refused("is " + Shape(info.stored) + ", a " + KindName(info.kind) +
                         " of several scans (progressive), decoded whole in " +
                         std::to_string(info.whole_bytes) + " bytes," + over +
                         " at a byte a pixel" + larger);
}

}  // namespace

Status CheckPicLimits(PictureShape shape, size_t count) {
  const BitmapShape bitmap{shape.width, shape.height};
  std::vector<BitmapShape> shapes(count, bitmap);
  switch (CheckPicShapes(shapes)) {
    case PicRefusal::kNone:
      return Status::Ok();
    case PicRefusal::kTooManyBitmaps:
      return Status::Refused(std::to_string(count) + " bitmaps; a PIC holds at most 32767");
    default:
      return Status::Refused("is " + Shape(shape) + ", " +
                             std::to_string(PackedBitmapBytes(bitmap)) +
                             " bytes a bitmap; a PIC bitmap holds at most 65535 and 32767 rows or "
                             "columns (try --size, such as --size 480x160)");
  }
}

namespace {

// One picture's bitmaps for the machine: planes for a PIC, levels for an MBM.
RoadPlanes Bitmaps(std::span<uint8_t> gray, PictureShape shape, const RoadOptions& options) {
  return BitmapsOf(gray, shape, RuleOf(options));
}

// Refuses `count` pictures of `shape` that the machine's file cannot hold.
Status CheckLimits(PictureShape shape, size_t count, const RoadOptions& options) {
  return MakesMbm(options) ? CheckMbmLimits(shape, count, options)
                           : CheckPicLimits(shape, count * static_cast<size_t>(options.planes));
}

// The picture cut into its frames, each sliced (or quantised); refused when
// there is no whole frame or the file cannot hold them.
Status CutTiles(GrayPicture& picture, const RoadOptions& options, RoadMade& made) {
  Frames cut = CutIntoFrames(picture, options.tiles);
  if (cut.frames.empty()) {
    return Status::Refused("is " + Shape({picture.width, picture.height}) + ", smaller than one " +
                           Shape(options.tiles) + " frame of --tiles");
  }
  PSION_TRY(CheckLimits(options.tiles, cut.frames.size(), options));
  made.frames = true;
  made.left_over = LeftOverText(picture, options.tiles, cut);
  picture = {};
  for (GrayPicture& frame : cut.frames) {
    made.pictures.push_back(Bitmaps(frame.pixels, options.tiles, options));
  }
  return Status::Ok();
}

// The upright picture, fitted (or with --fill cut) to each square and set
// in its middle on the backdrop.
void MakeIcon(const GrayPicture& upright, const RoadOptions& options, RoadMade& made) {
  made.pictures = IconOf(upright, options.icon == IconKind::kBoth, options.mode,
                         options.backdrop.Gray(), RuleOf(options));
}

}  // namespace

Status CheckMbmLimits(PictureShape shape, size_t count, const RoadOptions& options) {
  const MbmImage image{static_cast<uint32_t>(std::min<size_t>(shape.width, UINT32_MAX)),
                       static_cast<uint32_t>(std::min<size_t>(shape.height, UINT32_MAX)),
                       MbmBits(RuleOf(options)),
                       options.machine->color,
                       {}};
  const std::vector<MbmImage> images(count, image);
  switch (CheckMbmImages(images)) {
    case MbmRefusal::kNone:
    case MbmRefusal::kNoBitmaps:
      return Status::Ok();
    case MbmRefusal::kTooManyBitmaps:
      return Status::Refused(std::to_string(count) + " bitmaps; an MBM holds at most 65535 here");
    case MbmRefusal::kTooLargeFile:
      return Status::Refused(std::to_string(count) + " bitmaps of " + Shape(shape) +
                             " make an MBM past 4 GB, more than its offsets reach");
    default:
      return Status::Refused("is " + Shape(shape) +
                             "; an MBM bitmap holds at most 65535 rows or columns (try --size, "
                             "such as --size 640x240)");
  }
}

Status TakeTheRoad(std::span<const uint8_t> bytes, const RoadOptions& options, RoadMade& made) {
  // Known by its first bytes, whatever its name: the road's end, not its start.
  if (HasPicSignature(bytes)) return Status::Refused(std::string(kAlreadyPic));
  if (HasEpocSignature(bytes)) return Status::Refused(std::string(kAlreadyMbm));
  const ProbeResult probe = ProbePicture(bytes);
  if (probe.fault != DecodeFault::kNone) return Status::Refused(probe.detail);
  PSION_TRY(CheckPixels(probe.info, options));
  const PictureShape upright = UprightShape(probe.info.stored, probe.info.orientation);
  // An icon is loaded for its largest square, the target.
  const ScalePlan plan = PlanScale(upright, options.mode, options.target);
  // Frames are held to the file's limits once the picture is cut.
  if (!CutsTiles(options)) PSION_TRY(CheckLimits(plan.kept, 1, options));
  DecodeResult decoded = DecodePicture(
      bytes, LoadAtLeast(probe.info.stored, probe.info.orientation, plan, options.mode),
      options.backdrop);
  if (decoded.fault != DecodeFault::kNone) return Status::Refused(decoded.detail);
  if (options.icon != IconKind::kNone) {
    MakeIcon(TurnUpright(std::move(decoded.picture), probe.info.orientation), options, made);
    return Status::Ok();
  }
  GrayPicture picture =
      ScaleByPlan(TurnUpright(std::move(decoded.picture), probe.info.orientation), plan);
  DitherForBitmaps(picture, RuleOf(options));
  if (CutsTiles(options)) return CutTiles(picture, options, made);
  made.pictures.push_back(Bitmaps(picture.pixels, plan.kept, options));
  return Status::Ok();
}

PicPieces PicPiecesOf(std::span<const RoadPlanes> pictures) {
  size_t count = 0;
  for (const RoadPlanes& picture : pictures) count += picture.planes.size();
  PicWriter writer(count);
  const auto header = writer.Header();
  PicPieces result;
  result.head.assign(header.begin(), header.end());
  result.pieces.emplace_back();
  for (const RoadPlanes& picture : pictures) {
    const BitmapShape shape{picture.shape.width, picture.shape.height};
    for (const std::vector<uint8_t>& plane : picture.planes) {
      const auto descriptor = writer.NextDescriptor(shape, BitmapCrc(plane));
      result.head.insert(result.head.end(), descriptor.begin(), descriptor.end());
      result.pieces.emplace_back(plane);
    }
  }
  result.pieces.front() = result.head;
  return result;
}

Status CheckJoinLimits(std::span<const RoadPlanes> pictures, size_t bitmaps,
                       const RoadOptions& options) {
  if (!MakesMbm(options)) {
    if (bitmaps <= kMaxBitmapCount) return Status::Ok();
    return Status::Refused(std::to_string(bitmaps) + " bitmaps; a PIC holds at most 32767");
  }
  std::vector<MbmImage> images;
  for (const RoadPlanes& picture : pictures) {
    images.push_back({static_cast<uint32_t>(picture.shape.width),
                      static_cast<uint32_t>(picture.shape.height),
                      MbmBits(RuleOf(options)),
                      options.machine->color,
                      {}});
  }
  if (CheckMbmImages(images) == MbmRefusal::kNone) return Status::Ok();
  return Status::Refused(std::to_string(bitmaps) +
                         " bitmaps; an MBM holds at most 65535 here, within 4 GB");
}

}  // namespace psion
