/*
 * Turns gray or colour pixels into planes and planes into the bytes of a PIC or an MBM, with
 * BitmapRule steering each choice. Dithering is a separate step that changes the picture in place,
 * so it has to run before BitmapsOf or ColourBitmapsOf; the icon path does this itself once a
 * square is scaled. The resulting RoadPlanes go to FileOf, which picks the writer by rule.mbm.
 * Planes for a PIC are already packed to bits, while those for an MBM hold a byte a pixel, so the
 * same kind of rule must serve both steps.
 */
#include "road/machine_bitmaps.h"

#include <algorithm>

#include "format/mbm_writer.h"
#include "format/pack_row.h"
#include "format/palette_grays.h"
#include "format/pic_writer.h"
#include "imaging/canvas.h"
#include "imaging/dither.h"
#include "imaging/gray_levels.h"
#include "imaging/scale.h"
#include "road/palette_256.h"

namespace psion {
namespace {

RoadPlanes SliceAndPack(std::span<const uint8_t> gray, PictureShape shape, const BitmapRule& rule) {
  const size_t width = shape.width;
  const size_t row_bytes = PackedRowBytes(width);
  std::vector<uint8_t> black(width);
  std::vector<uint8_t> middle(width);
  RoadPlanes result{shape, {}};
  result.planes.assign(static_cast<size_t>(rule.planes),
                       std::vector<uint8_t>(row_bytes * shape.height));
  for (size_t y = 0; y < shape.height; ++y) {
    // `black` and `middle` hold one row and are overwritten by the next, so each row must be
    // packed before the loop goes on. Both are filled even for one plane, where `middle` is then
    // dropped.
    SlicePixels(gray.subspan(y * width, width), rule.thresholds, black, middle);
    PackRow(black, std::span(result.planes[0]).subspan(y * row_bytes, row_bytes));
    if (rule.planes == 2) {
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
// with `coverage` the mask of it.
RoadPlanes Quantize(std::span<const uint8_t> gray, PictureShape shape, const BitmapRule& rule,
                    const GrayPicture* coverage) {
  RoadPlanes result{shape, {std::vector<uint8_t>(gray.size())}};
  std::vector<uint8_t>& levels = result.planes[0];
  QuantizeToLevels(gray, rule.grays, levels);
  if (rule.color) {
    // The level number is replaced in place by its palette index. PaletteGrayIndex is given the
    // level without rule.grays, so it cannot tell a level of 4 from a level of 16.
    for (uint8_t& level : levels) level = PaletteGrayIndex(level);
  }
  // The mask has to be the second plane, since AddMbmImages knows it by that position.
  if (coverage != nullptr) result.planes.push_back(MaskOf(coverage->pixels));
  return result;
}

// An icon's square: its side and its planes.
struct IconSquare {
  size_t side;
  int planes;
};

// The Series 5 family's squares are those an AIF holds, each of the MBM's
// grays (planes say nothing there).
std::vector<IconSquare> IconSquares(bool mbm, bool both, int planes) {
  if (mbm) return {{24, 0}, {32, 0}, {48, 0}};
  if (both) return {{24, 1}, {48, 2}};
  return {planes == 1 ? IconSquare{24, 1} : IconSquare{48, 2}};
}

// One picture's bitmaps, gray or colour.
RoadPlanes BitmapsOfPicture(const GrayPicture& picture, const BitmapRule& rule,
                            const GrayPicture* coverage) {
  return BitmapsOf(picture.pixels, {picture.width, picture.height}, rule, coverage);
}

RoadPlanes BitmapsOfPicture(const ColourPicture& picture, const BitmapRule&,
                            const GrayPicture* coverage) {
  return ColourBitmapsOf(picture.pixels, {picture.width, picture.height}, coverage);
}

// The icon's squares of `upright`, gray or colour, set on `backdrop` (a
// gray or a colour as the picture is).
template <typename Picture, typename Fill>
std::vector<RoadPlanes> Icon(const Picture& upright, const GrayPicture* coverage, bool both,
                             ScaleMode mode, Fill backdrop, const BitmapRule& rule) {
  std::vector<RoadPlanes> icon;
  for (const IconSquare& square : IconSquares(rule.mbm, both, rule.planes)) {
    const PictureShape shape{square.side, square.side};
    // One plan, worked out from the size of `upright`, scales both the picture and its coverage,
    // which keeps the mask's edge on the picture's edge. It relies on the coverage having the same
    // width and height as `upright`.
    const ScalePlan plan = PlanScale({upright.width, upright.height}, mode, shape);
    Picture picture = Centred(ScaleByPlan(upright, plan), shape, backdrop);
    BitmapRule square_rule = rule;
    // Set before the dithering, which chooses two or three tones by it: with `both`, the 24 square
    // is dithered to two tones and the 48 square to three.
    square_rule.planes = square.planes;
    // Dithered after scaling, because scaling a dithered picture would blend its dots back into
    // grays that the bitmaps cannot show.
    DitherForBitmaps(picture, square_rule);
    GrayPicture mask;
    // Coverage 0 around the picture makes MaskOf give 1 there, so the margin is clear in the mask
    // although the picture's margin holds the backdrop.
    if (coverage != nullptr) mask = Centred(ScaleByPlan(*coverage, plan), shape, 0);
    icon.push_back(BitmapsOfPicture(picture, square_rule, coverage != nullptr ? &mask : nullptr));
  }
  return icon;
}

// What --tiles left of a picture of `shape`, in words.
std::string LeftOver(PictureShape shape, PictureShape frame, size_t columns_left,
                     size_t rows_left) {
  if (columns_left == 0 && rows_left == 0) return "";
  std::string text =
      "is " + ShapeText(shape) + ", not a whole number of " + ShapeText(frame) + " frames: ";
  if (columns_left > 0) text += std::to_string(columns_left) + " columns at the right";
  if (columns_left > 0 && rows_left > 0) text += " and ";
  if (rows_left > 0) text += std::to_string(rows_left) + " rows at the bottom";
  return text + " are left out";
}

}  // namespace

BitmapRule MachineRule(const Machine& machine, Thresholds thresholds, bool dither) {
  const bool mbm = machine.file == MachineFile::kMbm;
  // The values fill BitmapRule in the order its members are declared, so a member added before
  // `dither` would shift them. `mask` is not listed and stays false; a caller that wants masks
  // sets it afterwards.
  return {mbm, machine.color, mbm ? 2 : static_cast<int>(machine.planes), 16, thresholds, dither};
}

uint32_t MbmBits(const BitmapRule& rule) {
  if (rule.color) return 8;
  return rule.grays == 4 ? 2 : 4;
}

void DitherForBitmaps(GrayPicture& picture, const BitmapRule& rule) {
  if (!rule.dither) return;
  // Asked before the planes, because an MBM's rule from MachineRule also has planes at 2 and would
  // otherwise be dithered to three tones.
  if (rule.mbm) {
    DitherLevels(picture.pixels, picture.width, rule.grays);
  } else if (rule.planes == 2) {
    DitherThreeTones(picture.pixels, picture.width, rule.thresholds);
  } else {
    DitherTwoTones(picture.pixels, picture.width, rule.thresholds.lower);
  }
}

void DitherForBitmaps(ColourPicture& picture, const BitmapRule& rule) {
  if (rule.dither) DitherPalette(picture.pixels, picture.width, Palette256());
}

RoadPlanes ColourBitmapsOf(std::span<const uint8_t> rgb, PictureShape shape,
                           const GrayPicture* coverage) {
  RoadPlanes result{shape, {std::vector<uint8_t>(rgb.size() / kColourBytes)}};
  Palette256().Quantise(rgb, result.planes[0]);
  if (coverage != nullptr) result.planes.push_back(MaskOf(coverage->pixels));
  return result;
}

RoadPlanes BitmapsOf(std::span<const uint8_t> gray, PictureShape shape, const BitmapRule& rule,
                     const GrayPicture* coverage) {
  // `coverage` reaches only the MBM's branch; a PIC's planes are the same with it or without.
  return rule.mbm ? Quantize(gray, shape, rule, coverage) : SliceAndPack(gray, shape, rule);
}

void AddMbmImages(PictureShape shape, std::span<const std::vector<uint8_t>> planes,
                  const BitmapRule& rule, std::vector<MbmImage>& images) {
  // A side too large for 32 bits is held at the maximum rather than wrapped: 4294967297 would turn
  // into 1 and pass a size check as a tiny bitmap.
  const auto width = static_cast<uint32_t>(std::min<size_t>(shape.width, UINT32_MAX));
  const auto height = static_cast<uint32_t>(std::min<size_t>(shape.height, UINT32_MAX));
  const auto pixels = [&planes](size_t i) {
    // A plane that is not there gives an empty span, which lets MbmHolds build images for a check
    // of sizes before any pixels exist.
    return i < planes.size() ? std::span<const uint8_t>(planes[i]) : std::span<const uint8_t>();
  };
  images.push_back({width, height, MbmBits(rule), rule.color, pixels(0)});
  // When planes are given, a second one means a mask, whatever rule.mask says; rule.mask counts
  // only when there are none.
  if (planes.empty() ? rule.mask : planes.size() > 1) {
    images.push_back({width, height, 1, false, pixels(1)});
  }
}

std::string ShapeText(PictureShape shape) {
  return std::to_string(shape.width) + " x " + std::to_string(shape.height);
}

std::string NoWholeFrameText(const GrayPicture& picture, PictureShape frame) {
  return "is " + ShapeText({picture.width, picture.height}) + ", smaller than one " +
         ShapeText(frame) + " frame of --tiles";
}

std::string NoWholeFrameText(const ColourPicture& picture, PictureShape frame) {
  // The wording needs just the size, so a gray picture without pixels stands in for the colour
  // one.
  return NoWholeFrameText(GrayPicture{picture.width, picture.height, {}}, frame);
}

std::string LeftOverText(const GrayPicture& picture, PictureShape frame, const Frames& cut) {
  return LeftOver({picture.width, picture.height}, frame, cut.columns_left, cut.rows_left);
}

std::string LeftOverText(const ColourPicture& picture, PictureShape frame,
                         const ColourFrames& cut) {
  return LeftOver({picture.width, picture.height}, frame, cut.columns_left, cut.rows_left);
}

std::vector<RoadPlanes> IconOf(const GrayPicture& upright, const GrayPicture* coverage, bool both,
                               ScaleMode mode, uint8_t backdrop_gray, const BitmapRule& rule) {
  return Icon(upright, coverage, both, mode, backdrop_gray, rule);
}

std::vector<RoadPlanes> IconOf(const ColourPicture& upright, const GrayPicture* coverage,
                               ScaleMode mode, Rgb backdrop, const BitmapRule& rule) {
  // `both` can be false here, as IconSquares returns the MBM's squares before it looks at it.
  return Icon(upright, coverage, false, mode, backdrop, rule);
}

std::vector<uint8_t> PicOf(std::span<const RoadPlanes> pictures) {
  std::vector<PackedBitmap> bitmaps;
  std::vector<BitmapShape> shapes;
  for (const RoadPlanes& picture : pictures) {
    const BitmapShape shape{picture.shape.width, picture.shape.height};
    for (const std::vector<uint8_t>& plane : picture.planes) {
      // Both lists grow together, one entry a plane, so that the size worked out from `shapes`
      // fits what is written from `bitmaps`. Two pictures of two planes give four bitmaps: black,
      // gray, black, gray.
      bitmaps.push_back({shape, plane});
      shapes.push_back(shape);
    }
  }
  std::vector<uint8_t> pic(PicFileBytes(shapes));
  WritePackedPicFile(bitmaps, pic);
  return pic;
}

std::vector<uint8_t> MbmOf(std::span<const RoadPlanes> pictures, const BitmapRule& rule) {
  std::vector<MbmImage> images;
  // Room for the usual count only; AddMbmImages goes by the planes, and the vector grows if they
  // hold more masks than rule.mask suggests.
  images.reserve(pictures.size() * (rule.mask ? 2 : 1));
  for (const RoadPlanes& picture : pictures)
    AddMbmImages(picture.shape, picture.planes, rule, images);
  return WriteMbmFile(images);
}

std::vector<uint8_t> FileOf(std::span<const RoadPlanes> pictures, const BitmapRule& rule) {
  return rule.mbm ? MbmOf(pictures, rule) : PicOf(pictures);
}

}  // namespace psion
