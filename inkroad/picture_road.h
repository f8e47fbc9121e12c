// One picture's road in memory, from its file's bytes to its planes:
// checked from its header first (--max-pixels, the PIC's limits), decoded
// (shrunk as it loads where the decoder can), turned upright, scaled,
// dithered if asked, and sliced.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/orientation.h"
#include "inkroad/options.h"
#include "platform/status.h"

namespace psion {

// A picture's bitmaps packed as its PIC holds them, a bit a pixel
// (format/pic_writer.h's PackedBitmap): the black plane, then the gray
// plane unless options.planes is 1. --join keeps every picture's so, an
// eighth of their pixels.
struct RoadPlanes {
  PictureShape shape;
  std::vector<std::vector<uint8_t>> planes;  // PackedBitmapBytes(shape) bytes each
};

// What is said of a picture that is a PIC file already.
inline constexpr std::string_view kAlreadyPic = "is a PIC file already; inkpeek reads it";

// What the road made of one picture: its planes, or with --tiles each
// frame's, in reading order.
struct RoadMade {
  std::vector<RoadPlanes> pictures;
  bool frames = false;    // the pictures are frames of --tiles
  std::string left_over;  // what no frame of --tiles took, in words; empty if nothing
};

// Takes the picture of `bytes` the whole road into `made`; a failure says
// why in words, for the user, after the picture's name. A PIC file (by its
// first bytes) is refused with kAlreadyPic.
Status TakeTheRoad(std::span<const uint8_t> bytes, const RoadOptions& options, RoadMade& made);

// The PIC file of the bitmaps of `pictures`, in order, as inkpack packs them.
// REQUIRES: at most 32767 bitmaps in all, each within a PIC bitmap's limits.
std::vector<uint8_t> PicOf(std::span<const RoadPlanes> pictures);

// The same file in pieces, so that the bitmaps are not copied: `head`, the
// header and the descriptors, then each bitmap's packed rows in order,
// the pictures' own bytes.
// REQUIRES: as PicOf's; `pictures` outlive the pieces.
struct PicPieces {
  std::vector<uint8_t> head;
  std::vector<std::span<const uint8_t>> pieces;  // head first
};
PicPieces PicPiecesOf(std::span<const RoadPlanes> pictures);

// Refuses, in words, `count` bitmaps of `shape` that cannot go into a PIC.
Status CheckPicLimits(PictureShape shape, size_t count);

}  // namespace psion
