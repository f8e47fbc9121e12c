#include "inkroad/picture_road.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "codecs/jpeg_shrink.h"
#include "codecs/picture_decoder.h"
#include "codecs/source_reader.h"
#include "format/epoc_uids.h"
#include "format/mbm_writer.h"
#include "format/pic_layout.h"
#include "format/pic_writer.h"
#include "imaging/colour_picture.h"
#include "imaging/colour_sink.h"
#include "imaging/frames.h"
#include "imaging/luma.h"
#include "imaging/scale.h"
#include "imaging/scaled_gray_sink.h"
#include "road/coverage.h"
#include "road/limits.h"

namespace psion {
namespace {

// --max-pixels bounds a picture's memory at about a byte a pixel: a
// picture held whole by its decoder weighs the bytes it holds.
Status CheckPixels(const PictureInfo& info, const RoadOptions& options) {
  const uint64_t pixels = uint64_t{info.stored.width} * info.stored.height;
  const std::string over = " over --max-pixels " + std::to_string(options.max_pixels);
  const std::string larger = " (give a larger --max-pixels to take it)";
  if (pixels > options.max_pixels) {
    return Status::Refused("is " + ShapeText(info.stored) + ", " + std::to_string(pixels) +
                           " pixels," + over + larger);
  }
  if (info.whole_bytes <= options.max_pixels) return Status::Ok();
  const char* why = info.kind == PictureKind::kJpeg ? " of several scans (progressive)," : "";
  return Status::Refused("is " + ShapeText(info.stored) + ", a " + KindName(info.kind) + why +
                         " decoded whole in " + std::to_string(info.whole_bytes) + " bytes," +
                         over + " at a byte a pixel" + larger);
}

}  // namespace

Status CheckPicLimits(PictureShape shape, size_t count) {
  std::string why;
  return PicHolds(shape, count, &why) ? Status::Ok() : Status::Refused(why);
}

namespace {

// One picture's bitmaps for the machine: planes for a PIC, levels (and
// with `coverage` a mask) for an MBM, the palette's colours for a colour
// picture.
RoadPlanes Bitmaps(const GrayPicture& picture, const RoadOptions& options,
                   const GrayPicture* coverage) {
  return BitmapsOf(picture.pixels, {picture.width, picture.height}, RuleOf(options), coverage);
}

RoadPlanes Bitmaps(const ColourPicture& picture, const RoadOptions&, const GrayPicture* coverage) {
  return ColourBitmapsOf(picture.pixels, {picture.width, picture.height}, coverage);
}

// Refuses `count` pictures of `shape` that the machine's file cannot hold.
Status CheckLimits(PictureShape shape, size_t count, const RoadOptions& options) {
  std::string why;
  return FileHolds(shape, count, RuleOf(options), &why) ? Status::Ok() : Status::Refused(why);
}

// The picture cut into its frames, each sliced (or quantised, and its
// mask cut from `coverage` the same); refused when there is no whole frame
// or the file cannot hold them.
template <typename Picture>
Status CutTiles(Picture& picture, GrayPicture* coverage, const RoadOptions& options,
                RoadMade& made) {
  auto cut = CutIntoFrames(picture, options.tiles);
  if (cut.frames.empty()) {
    return Status::Refused(NoWholeFrameText(picture, options.tiles));
  }
  PSION_TRY(CheckLimits(options.tiles, cut.frames.size(), options));
  made.frames = true;
  made.left_over = LeftOverText(picture, options.tiles, cut);
  picture = {};
  Frames masks;
  if (coverage != nullptr) masks = CutIntoFrames(*coverage, options.tiles);
  for (size_t i = 0; i < cut.frames.size(); ++i) {
    made.pictures.push_back(
        Bitmaps(cut.frames[i], options, coverage != nullptr ? &masks.frames[i] : nullptr));
  }
  return Status::Ok();
}

// The upright picture, fitted (or with --fill cut) to each square and set
// in its middle on the backdrop; its coverage, if any, the same way on
// nothing, so that the mask shows the picture alone.
void MakeIcon(const GrayPicture& upright, const GrayPicture* coverage, const RoadOptions& options,
              RoadMade& made) {
  made.pictures = IconOf(upright, coverage, options.icon == IconKind::kBoth, options.mode,
                         options.backdrop.Gray(), RuleOf(options));
}

void MakeIcon(const ColourPicture& upright, const GrayPicture* coverage, const RoadOptions& options,
              RoadMade& made) {
  made.pictures =
      IconOf(upright, coverage, options.mode, options.backdrop.background, RuleOf(options));
}

// How much of each pixel of the picture shows, 0 nothing to 255 all, from
// the picture decoded over black and over white (the key colour clear in
// both): a pixel shows as much as the backdrop's change leaves it alone.
// `over` is the picture as decoded over the user's backdrop, taken for
// the white one where that is plain white.
Status DecodeCoverage(ByteSource& source, PictureShape at_least, const RoadOptions& options,
                      const GrayPicture& over, GrayPicture& coverage) {
  const Rgb black{0, 0, 0};
  DecodeResult on_black = DecodeWhole(source, at_least, {black, options.backdrop.key});
  if (on_black.fault != DecodeFault::kNone) return Status::Refused(on_black.detail);
  DecodeResult on_white;
  if (options.backdrop.background != Rgb{}) {
    on_white = DecodeWhole(source, at_least, {Rgb{}, options.backdrop.key});
    if (on_white.fault != DecodeFault::kNone) return Status::Refused(on_white.detail);
  }
  const GrayPicture& white = options.backdrop.background == Rgb{} ? over : on_white.picture;
  coverage = std::move(on_black.picture);
  if (coverage.pixels.size() != white.pixels.size()) {
    return Status::Refused("decoded at two sizes; its mask cannot be made");
  }
  CoverageFromBackdrops(white.pixels, coverage.pixels);
  return Status::Ok();
}

}  // namespace

Status CheckMbmLimits(PictureShape shape, size_t count, const RoadOptions& options) {
  std::string why;
  return MbmHolds(shape, count, RuleOf(options), &why) ? Status::Ok() : Status::Refused(why);
}

namespace {

// Whether the picture's rows may flow from the decoder through the scaler:
// a picture to turn upright, a mask (the picture decoded three times) and
// icons (each square scaled from the whole) take it whole, bounded by
// --max-pixels.
bool Streams(const PictureInfo& info, const RoadOptions& options) {
  return info.orientation == kUpright && !options.mask && options.icon == IconKind::kNone;
}

// A picture held whole in colour weighs three bytes a pixel of what its
// decoder gives (a JPEG shrunk as it loads, any other at its own size),
// where --max-pixels bounds a byte a pixel.
Status CheckColourWhole(const PictureInfo& info, PictureShape at_least,
                        const RoadOptions& options) {
  PictureShape held = info.stored;
  if (info.kind == PictureKind::kJpeg) {
    const int eighths = ShrinkEighths(info.stored, at_least);
    held = {ShrunkSide(held.width, eighths), ShrunkSide(held.height, eighths)};
  }
  const uint64_t bytes = uint64_t{3} * held.width * held.height;
  if (bytes <= options.max_pixels) return Status::Ok();
  return Status::Refused("is " + ShapeText(info.stored) + ", held whole in colour in " +
                         std::to_string(bytes) + " bytes, over --max-pixels " +
                         std::to_string(options.max_pixels) +
                         " at a byte a pixel (give a larger --max-pixels to take it)");
}

// The scaled picture, gray or colour (and its scaled mask, if any), to its
// bitmaps: dithered if asked, cut into frames with --tiles.
template <typename Picture>
Status Finish(Picture& picture, GrayPicture* mask, const RoadOptions& options, RoadMade& made) {
  DitherForBitmaps(picture, RuleOf(options));
  if (CutsTiles(options)) return CutTiles(picture, mask, options, made);
  made.pictures.push_back(Bitmaps(picture, options, mask));
  return Status::Ok();
}

// The picture whole, over the backdrop: gray, or in colour for the
// machines that show it.
Status DecodeHeld(ByteSource& source, PictureShape at_least, const Backdrop& backdrop,
                  GrayPicture& picture) {
  DecodeResult decoded = DecodeWhole(source, at_least, backdrop);
  if (decoded.fault != DecodeFault::kNone) return Status::Refused(decoded.detail);
  picture = std::move(decoded.picture);
  return Status::Ok();
}

Status DecodeHeld(ByteSource& source, PictureShape at_least, const Backdrop& backdrop,
                  ColourPicture& picture) {
  WholeColourSink sink(backdrop);
  const DecodeStatus decoded = DecodePicture(source, at_least, sink);
  if (!decoded.ok()) return Status::Refused(decoded.detail);
  picture = sink.Take();
  if (picture.pixels.empty()) return Status::Refused(kNoRows);
  return Status::Ok();
}

// The gray of the picture as decoded over the backdrop, for its mask: the
// gray picture itself, or the luma of the colour one, which is the same.
const GrayPicture& GrayOfPicture(const GrayPicture& picture, GrayPicture&) { return picture; }
const GrayPicture& GrayOfPicture(const ColourPicture& picture, GrayPicture& gray) {
  gray = {picture.width, picture.height, std::vector<uint8_t>(picture.width * picture.height)};
  for (size_t i = 0; i < gray.pixels.size(); ++i) {
    const uint8_t* p = &picture.pixels[kColourBytes * i];
    gray.pixels[i] = Luma(p[0], p[1], p[2]);
  }
  return gray;
}

// The road of a picture held whole, gray or colour: decoded, turned
// upright, with its mask, then scaled or made into icons.
template <typename Picture>
Status TakeWhole(ByteSource& source, const PictureInfo& info, PictureShape at_least,
                 const ScalePlan& plan, const RoadOptions& options, RoadMade& made) {
  Picture decoded;
  PSION_TRY(DecodeHeld(source, at_least, options.backdrop, decoded));
  // The mask takes the picture's road step for step: the same turn, plan,
  // frames and square.
  GrayPicture coverage;
  if (options.mask) {
    GrayPicture gray;
    PSION_TRY(DecodeCoverage(source, at_least, options, GrayOfPicture(decoded, gray), coverage));
    coverage = TurnUpright(std::move(coverage), info.orientation);
  }
  GrayPicture* const mask = options.mask ? &coverage : nullptr;
  if (options.icon != IconKind::kNone) {
    MakeIcon(TurnUpright(std::move(decoded), info.orientation), mask, options, made);
    return Status::Ok();
  }
  Picture picture = ScaleByPlan(TurnUpright(std::move(decoded), info.orientation), plan);
  if (mask != nullptr) coverage = ScaleByPlan(std::move(coverage), plan);
  return Finish(picture, mask, options, made);
}

// The road of a picture whose rows flow from the decoder through the
// scaler of `Sink` (ScaledGraySink, ScaledColourSink).
template <typename Sink>
Status TakeStreamed(ByteSource& source, PictureKind kind, PictureShape at_least,
                    const ScalePlan& plan, const RoadOptions& options, RoadMade& made) {
  Sink sink(options.backdrop, plan);
  const DecodeStatus decoded = DecodePicture(source, at_least, sink);
  if (!decoded.ok()) return Status::Refused(decoded.detail);
  // A decoder's library that stops short without a word is damage too.
  if (!sink.Complete()) {
    return Status::Refused(std::string("damaged ") + KindName(kind) + ": its rows end early");
  }
  auto picture = sink.Take();
  return Finish(picture, nullptr, options, made);
}

}  // namespace

Status TakeTheRoad(ByteSource& source, const RoadOptions& options, RoadMade& made) {
  // Known by its first bytes, whatever its name: the road's end, not its start.
  std::array<uint8_t, kSignatureBytes> room{};
  const std::span<const uint8_t> head = ReadHead(source, room);
  if (HasPicSignature(head)) return Status::Refused(std::string(kAlreadyPic));
  if (HasEpocSignature(head)) return Status::Refused(std::string(kAlreadyMbm));
  const ProbeResult probe = ProbePicture(source);
  if (probe.fault != DecodeFault::kNone) return Status::Refused(probe.detail);
  PSION_TRY(CheckPixels(probe.info, options));
  const PictureShape upright = UprightShape(probe.info.stored, probe.info.orientation);
  // An icon is loaded for its largest square, the target.
  const ScalePlan plan = PlanScale(upright, options.mode, options.target);
  // Frames are held to the file's limits once the picture is cut.
  if (!CutsTiles(options)) PSION_TRY(CheckLimits(plan.kept, 1, options));
  const PictureShape at_least =
      LoadAtLeast(probe.info.stored, probe.info.orientation, plan, options.mode);
  // The machines that show colour take the colour road, pixel for pixel
  // as the gray one but in red, green and blue.
  const bool colour = options.machine->color;
  if (!Streams(probe.info, options)) {
    if (colour) PSION_TRY(CheckColourWhole(probe.info, at_least, options));
    return colour ? TakeWhole<ColourPicture>(source, probe.info, at_least, plan, options, made)
                  : TakeWhole<GrayPicture>(source, probe.info, at_least, plan, options, made);
  }
  return colour
             ? TakeStreamed<ScaledColourSink>(source, probe.info.kind, at_least, plan, options,
                                              made)
             : TakeStreamed<ScaledGraySink>(source, probe.info.kind, at_least, plan, options, made);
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
  std::string why;
  return JoinedFileHolds(pictures, bitmaps, RuleOf(options), &why) ? Status::Ok()
                                                                   : Status::Refused(why);
}

}  // namespace psion
