// A gray picture made into the bitmaps of the file its machine reads, and
// those bitmaps into the file: inkroad's road and the page's end in these,
// so that both make the same bytes of the same gray pixels. For a PIC (the
// Series 3 family) the picture is sliced into a black plane and, unless one
// plane is asked for, a gray plane, each packed a bit a pixel as the PIC
// holds it; for an MBM (the Series 5 family) it is quantised to even
// levels of gray, and with a mask each bitmap is followed by its one-bit
// mask. A colour picture, for the machines that show colour (the Series 7
// and netBook), is quantised to the nearest colours of their 256-colour
// palette (road/palette_256.h), dithered there in colour if asked.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "format/machines.h"
#include "format/mbm_writer.h"
#include "imaging/backdrop.h"
#include "imaging/colour_picture.h"
#include "imaging/frames.h"
#include "imaging/gray_picture.h"
#include "imaging/orientation.h"
#include "imaging/scale_plan.h"
#include "imaging/slice.h"

namespace psion {

// How the bitmaps are made.
struct BitmapRule {
  bool mbm = false;     // levels for an MBM, else planes for a PIC
  bool color = false;   // an MBM of 8-bit indices of the 256-colour palette
  int planes = 2;       // a PIC's bitmaps: 2, black and gray; 1, black at the lower threshold
  unsigned grays = 16;  // an MBM's even levels: 16 or 4
  Thresholds thresholds{85, 170};
  bool dither = false;
  bool mask = false;  // each MBM bitmap followed by its mask (--mask)
};

// The rule of what `machine` shows when nothing else is asked: all its
// planes, 16 grays.
BitmapRule MachineRule(const Machine& machine, Thresholds thresholds, bool dither);

// One picture's bitmaps. For a PIC, packed as the PIC holds them
// (format/pic_writer.h's PackedBitmap, PackedBitmapBytes(shape) bytes
// each): the black plane, then the gray plane when rule.planes is 2. For an
// MBM, one bitmap of a byte a pixel: its gray level (0 black), or for a
// colour machine the index of that gray in the 256-colour palette; then,
// with a mask, its mask of a byte a pixel, 0 (black) where the picture
// shows and 1 (white) where it is clear.
struct RoadPlanes {
  PictureShape shape;
  std::vector<std::vector<uint8_t>> planes;
};

// The bits a pixel of the MBM's bitmaps: the palette's 8 on a colour
// machine, else 2 for 4 grays and 4 for 16.
uint32_t MbmBits(const BitmapRule& rule);

// Dithers `picture` in place to what its bitmaps show, when rule.dither
// asks: the MBM's levels, the three tones of two planes, or the two of one.
void DitherForBitmaps(GrayPicture& picture, const BitmapRule& rule);
// The same for a colour picture: dithered in colour to the 256-colour
// palette (DitherPalette), when rule.dither asks.
void DitherForBitmaps(ColourPicture& picture, const BitmapRule& rule);

// The bitmaps of the width * height pixels of `gray`, a row at a time, so
// that no plane is ever held a byte a pixel; for an MBM with `coverage`
// (how much of each pixel shows, 0 nothing to 255 all) its mask too,
// showing from half covered on.
// REQUIRES: gray.size() == shape.width * shape.height, and coverage's too;
// for a PIC the thresholds are tonesift's (CheckThresholds), for an MBM
// grays is 4 or 16.
RoadPlanes BitmapsOf(std::span<const uint8_t> gray, PictureShape shape, const BitmapRule& rule,
                     const GrayPicture* coverage = nullptr);

// The bitmap of the colour pixels `rgb` (kColourBytes a pixel): each
// pixel's nearest colour's index in the 256-colour palette; with
// `coverage` its mask after it, as BitmapsOf makes it.
// REQUIRES: rgb.size() == kColourBytes * shape.width * shape.height, and
// coverage's shape.width * shape.height.
RoadPlanes ColourBitmapsOf(std::span<const uint8_t> rgb, PictureShape shape,
                           const GrayPicture* coverage = nullptr);

// Appends the MBM images of one picture of `shape` whose bitmaps are
// `planes` (or, with none, of what BitmapsOf would make by rule.mask): its
// levels, then its mask, a bit a pixel of gray, when there is one.
void AddMbmImages(PictureShape shape, std::span<const std::vector<uint8_t>> planes,
                  const BitmapRule& rule, std::vector<MbmImage>& images);

// A shape as every message says it: "480 x 160".
std::string ShapeText(PictureShape shape);

// Why --tiles makes nothing of `picture`, in words after its name: it is
// smaller than one frame.
std::string NoWholeFrameText(const GrayPicture& picture, PictureShape frame);
std::string NoWholeFrameText(const ColourPicture& picture, PictureShape frame);

// What --tiles left of `picture` out of `cut`, in words, after the
// picture's name ("is 90 x 50, not a whole number of 16 x 16 frames: 10
// columns at the right and 2 rows at the bottom are left out"); empty when
// the frames took it all.
std::string LeftOverText(const GrayPicture& picture, PictureShape frame, const Frames& cut);
std::string LeftOverText(const ColourPicture& picture, PictureShape frame, const ColourFrames& cut);

// An application icon, the largest square last: the Series 3 family's
// (48 x 48 of two planes, or 24 x 24 of one when rule.planes is 1), or with
// `both` the 24 x 24 of one plane then the 48 x 48 of two, which both kinds
// of machine take; for an MBM the Series 5 family's 24, 32 and 48 pixels
// square, each with its mask of `coverage` when given (as BitmapsOf). The
// upright picture is scaled by `mode` (kFit or kFill) to each square and
// set in its middle on `backdrop_gray`, its coverage the same on nothing.
std::vector<RoadPlanes> IconOf(const GrayPicture& upright, const GrayPicture* coverage, bool both,
                               ScaleMode mode, uint8_t backdrop_gray, const BitmapRule& rule);
// The Series 7 and netBook's icon of a colour picture: the same squares,
// set on the `backdrop` colour, each of ColourBitmapsOf with its mask.
// REQUIRES: rule.mbm and rule.color.
std::vector<RoadPlanes> IconOf(const ColourPicture& upright, const GrayPicture* coverage,
                               ScaleMode mode, Rgb backdrop, const BitmapRule& rule);

// The PIC file of the bitmaps of `pictures`, in order, as inkpack packs them.
// REQUIRES: at most 32767 bitmaps in all, each within a PIC bitmap's limits.
std::vector<uint8_t> PicOf(std::span<const RoadPlanes> pictures);

// The MBM file of the bitmaps of `pictures`, in order, at MbmBits(rule),
// each mask after its bitmap, a bit a pixel.
// REQUIRES: CheckMbmImages of them is kNone (format/mbm_writer.h).
std::vector<uint8_t> MbmOf(std::span<const RoadPlanes> pictures, const BitmapRule& rule);

// PicOf or MbmOf, as rule.mbm says.
std::vector<uint8_t> FileOf(std::span<const RoadPlanes> pictures, const BitmapRule& rule);

}  // namespace psion
