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

namespace psion {

// A picture's bitmaps packed as its PIC holds them, a bit a pixel
// (format/pic_writer.h's PackedBitmap): the black plane, then the gray
// plane unless options.planes is 1. --join keeps every picture's so, an
// eighth of their pixels.
struct RoadPlanes {
  PictureShape shape;
  std::vector<std::vector<uint8_t>> planes;  // PackedBitmapBytes(shape) bytes each
};

struct RoadResult {
  bool ok = false;
  std::string fault;  // why not, for the user, after the picture's name
  RoadPlanes planes;
};

// What is said of a picture that is a PIC file already.
inline constexpr std::string_view kAlreadyPic = "is a PIC file already; inkpeek reads it";

// The road of one picture's bytes; a PIC file (by its first bytes) is
// refused with kAlreadyPic.
RoadResult TakeTheRoad(std::span<const uint8_t> bytes, const RoadOptions& options);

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

// Why `count` bitmaps of `shape` cannot go into a PIC, or empty.
std::string PicLimitFault(PictureShape shape, size_t count);

}  // namespace psion
