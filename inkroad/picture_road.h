// One picture's road, from its file, read as it is decoded, to its bitmaps:
// checked from its header first (--max-pixels, the file's limits), decoded
// (shrunk as it loads where the decoder can), turned upright, scaled,
// dithered if asked, and sliced into planes for a PIC or quantised to even
// grays for an MBM, with its mask if asked: the mask comes of the picture
// decoded over black and over white, the two compared, and then takes the
// picture's own turn, scale, frames and icon squares.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/byte_source.h"
#include "imaging/orientation.h"
#include "inkroad/options.h"
#include "platform/status.h"
#include "road/machine_bitmaps.h"

namespace psion {

// What is said of a picture that is a PIC file, or one of the Series 5
// family, already.
inline constexpr std::string_view kAlreadyPic = "is a PIC file already; inkpeek reads it";
inline constexpr std::string_view kAlreadyMbm =
    "is a Series 5 file already (MBM, AIF or Sketch); inkpeek reads it";

// What the road made of one picture: its planes, or with --tiles each
// frame's, in reading order.
struct RoadMade {
  std::vector<RoadPlanes> pictures;
  bool frames = false;    // the pictures are frames of --tiles
  std::string left_over;  // what no frame of --tiles took, in words; empty if nothing
};

// How many first bytes tell a PIC or a file of the Series 5 family.
inline constexpr size_t kSignatureBytes = 16;

// Takes the picture of `source` the whole road into `made`, its rows
// flowing from the decoder through the scaler where nothing needs the
// picture whole (a turn, --mask, --icon); a failure says why in words, for
// the user, after the picture's name. A PIC file (by its first bytes) is
// refused with kAlreadyPic, a file of the Series 5 family with
// kAlreadyMbm. A failure to read the source shows as a damaged picture:
// the source's owner knows the reason.
Status TakeTheRoad(ByteSource& source, const RoadOptions& options, RoadMade& made);

// A picture's bitmaps (RoadPlanes, each MBM bitmap's mask after it with
// --mask) and their file (PicOf, MbmOf, FileOf) are the core's
// (road/machine_bitmaps.h): the page makes the same.

// The same file in pieces, so that the bitmaps are not copied: `head`, the
// header and the descriptors, then each bitmap's packed rows in order,
// the pictures' own bytes.
// REQUIRES: as PicOf's; `pictures` outlive the pieces.
struct PicPieces {
  std::vector<uint8_t> head;
  std::vector<std::span<const uint8_t>> pieces;  // head first
};
PicPieces PicPiecesOf(std::span<const RoadPlanes> pictures);

// The MBM file of the bitmaps of `pictures`, in order, at the depth that
// options.machine and options.grays give, each mask after its bitmap, a
// bit a pixel.
inline std::vector<uint8_t> MbmOf(std::span<const RoadPlanes> pictures,
                                  const RoadOptions& options) {
  return MbmOf(pictures, RuleOf(options));
}

// The file the road makes of `pictures`: PicOf or MbmOf, as the machine
// reads.
inline std::vector<uint8_t> FileOf(std::span<const RoadPlanes> pictures,
                                   const RoadOptions& options) {
  return FileOf(pictures, RuleOf(options));
}

// Refuses, in words, `count` bitmaps of `shape` that cannot go into a PIC.
Status CheckPicLimits(PictureShape shape, size_t count);

// Refuses, in words, `count` bitmaps of `shape` that cannot go into an
// MBM of the depth that `options` give.
Status CheckMbmLimits(PictureShape shape, size_t count, const RoadOptions& options);

// Refuses, in words, the `bitmaps` bitmaps of `pictures` that cannot go
// into the one file of --join.
Status CheckJoinLimits(std::span<const RoadPlanes> pictures, size_t bitmaps,
                       const RoadOptions& options);

}  // namespace psion
