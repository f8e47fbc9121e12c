#include "inkroad/picture_road.h"

#include <algorithm>
#include <cstdint>

#include "codecs/picture_decoder.h"
#include "format/epoc_uids.h"
#include "format/mbm_writer.h"
#include "format/pack_row.h"
#include "format/palette_grays.h"
#include "format/pic_layout.h"
#include "format/pic_writer.h"
#include "imaging/canvas.h"
#include "imaging/dither.h"
#include "imaging/frames.h"
#include "imaging/gray_levels.h"
#include "imaging/scale.h"
#include "imaging/slice.h"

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
  const char* why = info.kind == PictureKind::kJpeg ? " of several scans (progressive)," : "";
  return Status::Refused("is " + Shape(info.stored) + ", a " + KindName(info.kind) + why +
                         " decoded whole in " + std::to_string(info.whole_bytes) + " bytes," +
                         over + " at a byte a pixel" + larger);
}

// Sliced into `planes` bitmaps, black and unless 1 gray, and packed a row
// at a time, so that no plane is ever held a byte a pixel.
RoadPlanes SliceAndPack(std::span<const uint8_t> gray, PictureShape shape,
                        const RoadOptions& options, int planes) {
  const size_t width = shape.width;
  const size_t row_bytes = PackedRowBytes(width);
  std::vector<uint8_t> black(width);
  std::vector<uint8_t> middle(width);
  RoadPlanes result{shape, {}};
  result.planes.assign(static_cast<size_t>(planes), std::vector<uint8_t>(row_bytes * shape.height));
  for (size_t y = 0; y < shape.height; ++y) {
    SlicePixels(gray.subspan(y * width, width), options.thresholds, black, middle);
    PackRow(black, std::span(result.planes[0]).subspan(y * row_bytes, row_bytes));
    if (planes == 2) {
      PackRow(middle, std::span(result.planes[1]).subspan(y * row_bytes, row_bytes));
    }
  }
  return result;
}

// A mask's level where a pixel of `coverage` shows (black, 0) or does
// not (white, 1): shown from half covered on.
std::vector<uint8_t> MaskOf(std::span<const uint8_t> coverage) {
  std::vector<uint8_t> mask(coverage.size());
  for (size_t i = 0; i < coverage.size(); ++i) mask[i] = coverage[i] >= 128 ? 0 : 1;
  return mask;
}

// The MBM's bitmap: each pixel's level, or its gray's palette index; then
// with `coverage` (--mask) the mask of it.
RoadPlanes Quantize(std::span<const uint8_t> gray, PictureShape shape, const RoadOptions& options,
                    const GrayPicture* coverage) {
  RoadPlanes result{shape, {std::vector<uint8_t>(gray.size())}};
  std::vector<uint8_t>& levels = result.planes[0];
  QuantizeToLevels(gray, options.grays, levels);
  if (options.machine->color) {
    for (uint8_t& level : levels) level = PaletteGrayIndex(level);
  }
  if (coverage != nullptr) result.planes.push_back(MaskOf(coverage->pixels));
  return result;
}

// Dithered, if asked, to what `planes` bitmaps show, or an MBM's grays.
void Dither(GrayPicture& picture, const RoadOptions& options, int planes) {
  if (!options.dither) return;
  if (MakesMbm(options)) {
    DitherLevels(picture.pixels, picture.width, options.grays);
  } else if (planes == 2) {
    DitherThreeTones(picture.pixels, picture.width, options.thresholds);
  } else {
    DitherTwoTones(picture.pixels, picture.width, options.thresholds.lower);
  }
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

// The bits a pixel of the road's MBM: the palette's 8 for a colour machine,
// else those of its levels.
uint32_t MbmBits(const RoadOptions& options) {
  if (options.machine->color) return 8;
  return options.grays == 4 ? 2 : 4;
}

// The MBM images of one picture of `shape` whose bitmaps are `planes` (or,
// with none, of what the road would make): its levels, then its mask, a
// bit a pixel of gray, when there is one.
void AddMbmImages(PictureShape shape, std::span<const std::vector<uint8_t>> planes,
                  const RoadOptions& options, std::vector<MbmImage>& images) {
  const auto width = static_cast<uint32_t>(std::min<size_t>(shape.width, UINT32_MAX));
  const auto height = static_cast<uint32_t>(std::min<size_t>(shape.height, UINT32_MAX));
  const auto pixels = [&planes](size_t i) {
    return i < planes.size() ? std::span<const uint8_t>(planes[i]) : std::span<const uint8_t>();
  };
  images.push_back({width, height, MbmBits(options), options.machine->color, pixels(0)});
  if (planes.empty() ? options.mask : planes.size() > 1) {
    images.push_back({width, height, 1, false, pixels(1)});
  }
}

// One picture's bitmaps for the machine: planes for a PIC, levels (and
// with `coverage` a mask) for an MBM.
RoadPlanes Bitmaps(std::span<uint8_t> gray, PictureShape shape, const RoadOptions& options,
                   const GrayPicture* coverage) {
  return MakesMbm(options) ? Quantize(gray, shape, options, coverage)
                           : SliceAndPack(gray, shape, options, options.planes);
}

// Refuses `count` pictures of `shape` that the machine's file cannot hold.
Status CheckLimits(PictureShape shape, size_t count, const RoadOptions& options) {
  return MakesMbm(options) ? CheckMbmLimits(shape, count, options)
                           : CheckPicLimits(shape, count * static_cast<size_t>(options.planes));
}

std::string LeftOver(const GrayPicture& picture, PictureShape frame, const Frames& cut) {
  if (cut.columns_left == 0 && cut.rows_left == 0) return "";
  std::string text = "is " + Shape({picture.width, picture.height}) + ", not a whole number of " +
                     Shape(frame) + " frames: ";
  if (cut.columns_left > 0) text += std::to_string(cut.columns_left) + " columns at the right";
  if (cut.columns_left > 0 && cut.rows_left > 0) text += " and ";
  if (cut.rows_left > 0) text += std::to_string(cut.rows_left) + " rows at the bottom";
  return text + " are left out";
}

// The picture cut into its frames, each sliced (or quantised, and its
// mask cut from `coverage` the same); refused when there is no whole frame
// or the file cannot hold them.
Status CutTiles(GrayPicture& picture, GrayPicture* coverage, const RoadOptions& options,
                RoadMade& made) {
  Frames cut = CutIntoFrames(picture, options.tiles);
  if (cut.frames.empty()) {
    return Status::Refused("is " + Shape({picture.width, picture.height}) + ", smaller than one " +
                           Shape(options.tiles) + " frame of --tiles");
  }
  PSION_TRY(CheckLimits(options.tiles, cut.frames.size(), options));
  made.frames = true;
  made.left_over = LeftOver(picture, options.tiles, cut);
  picture = {};
  Frames masks;
  if (coverage != nullptr) masks = CutIntoFrames(*coverage, options.tiles);
  for (size_t i = 0; i < cut.frames.size(); ++i) {
    made.pictures.push_back(Bitmaps(cut.frames[i].pixels, options.tiles, options,
                                    coverage != nullptr ? &masks.frames[i] : nullptr));
  }
  return Status::Ok();
}

// An icon's squares, the largest last: 24 x 24 of one plane, 48 x 48 of two.
struct IconSquare {
  size_t side;
  int planes;
};

// The Series 5 family's squares are those an AIF holds, each of the MBM's
// grays (planes say nothing there).
std::vector<IconSquare> IconSquares(const RoadOptions& options) {
  if (MakesMbm(options)) return {{24, 0}, {32, 0}, {48, 0}};
  if (options.icon == IconKind::kBoth) return {{24, 1}, {48, 2}};
  return {options.planes == 1 ? IconSquare{24, 1} : IconSquare{48, 2}};
}

// The upright picture, fitted (or with --fill cut) to each square and set
// in its middle on the backdrop; its coverage, if any, the same way on
// nothing, so that the mask shows the picture alone.
void MakeIcon(const GrayPicture& upright, const GrayPicture* coverage, const RoadOptions& options,
              RoadMade& made) {
  for (const IconSquare& square : IconSquares(options)) {
    const PictureShape shape{square.side, square.side};
    const ScalePlan plan = PlanScale({upright.width, upright.height}, options.mode, shape);
    GrayPicture picture = Centred(ScaleByPlan(upright, plan), shape, options.backdrop.Gray());
    Dither(picture, options, square.planes);
    if (!MakesMbm(options)) {
      made.pictures.push_back(SliceAndPack(picture.pixels, shape, options, square.planes));
      continue;
    }
    GrayPicture mask;
    if (coverage != nullptr) mask = Centred(ScaleByPlan(*coverage, plan), shape, 0);
    made.pictures.push_back(
        Quantize(picture.pixels, shape, options, coverage != nullptr ? &mask : nullptr));
  }
}

// How much of each pixel of the picture shows, 0 nothing to 255 all, from
// the picture decoded over black and over white (the key colour clear in
// both): a pixel shows as much as the backdrop's change leaves it alone.
// `over` is the picture as decoded over the user's backdrop, taken for
// the white one where that is plain white.
Status DecodeCoverage(std::span<const uint8_t> bytes, PictureShape at_least,
                      const RoadOptions& options, const GrayPicture& over, GrayPicture& coverage) {
  const Rgb black{0, 0, 0};
  DecodeResult on_black = DecodePicture(bytes, at_least, {black, options.backdrop.key});
  if (on_black.fault != DecodeFault::kNone) return Status::Refused(on_black.detail);
  DecodeResult on_white;
  if (options.backdrop.background != Rgb{}) {
    on_white = DecodePicture(bytes, at_least, {Rgb{}, options.backdrop.key});
    if (on_white.fault != DecodeFault::kNone) return Status::Refused(on_white.detail);
  }
  const GrayPicture& white = options.backdrop.background == Rgb{} ? over : on_white.picture;
  coverage = std::move(on_black.picture);
  if (coverage.pixels.size() != white.pixels.size()) {
    return Status::Refused("decoded at two sizes; its mask cannot be made");
  }
  for (size_t i = 0; i < coverage.pixels.size(); ++i) {
    const int seen_through = std::max(0, white.pixels[i] - coverage.pixels[i]);
    coverage.pixels[i] = static_cast<uint8_t>(255 - std::min(255, seen_through));
  }
  return Status::Ok();
}

}  // namespace

Status CheckMbmLimits(PictureShape shape, size_t count, const RoadOptions& options) {
  std::vector<MbmImage> one;
  AddMbmImages(shape, {}, options, one);
  std::vector<MbmImage> images;
  images.reserve(count * one.size());
  for (size_t i = 0; i < count; ++i) images.insert(images.end(), one.begin(), one.end());
  const size_t bitmaps = images.size();
  switch (CheckMbmImages(images)) {
    case MbmRefusal::kNone:
    case MbmRefusal::kNoBitmaps:
      return Status::Ok();
    case MbmRefusal::kTooManyBitmaps:
      return Status::Refused(std::to_string(bitmaps) + " bitmaps; an MBM holds at most 65535 here");
    case MbmRefusal::kTooLargeFile:
      return Status::Refused(std::to_string(bitmaps) + " bitmaps of " + Shape(shape) +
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
  // The mask takes the picture's road step for step: the same turn, plan,
  // frames and square.
  GrayPicture coverage;
  if (options.mask) {
    PSION_TRY(DecodeCoverage(
        bytes, LoadAtLeast(probe.info.stored, probe.info.orientation, plan, options.mode), options,
        decoded.picture, coverage));
    coverage = TurnUpright(std::move(coverage), probe.info.orientation);
  }
  GrayPicture* const mask = options.mask ? &coverage : nullptr;
  if (options.icon != IconKind::kNone) {
    MakeIcon(TurnUpright(std::move(decoded.picture), probe.info.orientation), mask, options, made);
    return Status::Ok();
  }
  GrayPicture picture =
      ScaleByPlan(TurnUpright(std::move(decoded.picture), probe.info.orientation), plan);
  if (mask != nullptr) coverage = ScaleByPlan(std::move(coverage), plan);
  Dither(picture, options, options.planes);
  if (CutsTiles(options)) return CutTiles(picture, mask, options, made);
  made.pictures.push_back(Bitmaps(picture.pixels, plan.kept, options, mask));
  return Status::Ok();
}

std::vector<uint8_t> PicOf(std::span<const RoadPlanes> pictures) {
  std::vector<PackedBitmap> bitmaps;
  std::vector<BitmapShape> shapes;
  for (const RoadPlanes& picture : pictures) {
    const BitmapShape shape{picture.shape.width, picture.shape.height};
    for (const std::vector<uint8_t>& plane : picture.planes) {
      bitmaps.push_back({shape, plane});
      shapes.push_back(shape);
    }
  }
  std::vector<uint8_t> pic(PicFileBytes(shapes));
  WritePackedPicFile(bitmaps, pic);
  return pic;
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
    AddMbmImages(picture.shape, picture.planes, options, images);
  }
  if (CheckMbmImages(images) == MbmRefusal::kNone) return Status::Ok();
  return Status::Refused(std::to_string(bitmaps) +
                         " bitmaps; an MBM holds at most 65535 here, within 4 GB");
}

std::vector<uint8_t> MbmOf(std::span<const RoadPlanes> pictures, const RoadOptions& options) {
  std::vector<MbmImage> images;
  images.reserve(pictures.size() * (options.mask ? 2 : 1));
  for (const RoadPlanes& picture : pictures) {
    AddMbmImages(picture.shape, picture.planes, options, images);
  }
  return WriteMbmFile(images);
}

std::vector<uint8_t> FileOf(std::span<const RoadPlanes> pictures, const RoadOptions& options) {
  return MakesMbm(options) ? MbmOf(pictures, options) : PicOf(pictures);
}

}  // namespace psion
