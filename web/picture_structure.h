// What the page can tell of a picture's bytes before the browser decodes
// it. A browser's decoder fills in what a damaged picture lacks and says
// nothing, where inkroad refuses it; so the page walks the structure that
// each kind lays out and refuses a picture whose structure is cut or broken:
//   PNG   the chunks, each whole, up to IEND; the CRC of the critical ones;
//   GIF   the blocks and their sub-blocks up to the trailer;
//   BMP   the rows that the header gives against the file's size, or the
//         run-length code up to its end marker;
//   JPEG  the segments up to EOI, a scan in the file, and for a sequential
//         JPEG at least as much coded data as its blocks need.
// Damage inside compressed data that keeps this structure (a PNG's deflate
// stream, a progressive JPEG's later scans) cannot be told without
// decoding, nor can any other kind's.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace psion {

// False when `bytes` are a PNG, GIF, BMP or JPEG whose structure is cut or
// broken, with the reason in *why (a clause such as "the PNG is cut short:
// its chunks end before IEND"). True for a whole one and for any other bytes.
// REQUIRES: why is not null.
[[nodiscard]] bool PictureLooksWhole(std::span<const uint8_t> bytes, std::string* why);

// The walks of each kind, for bytes that start with that kind's signature.
[[nodiscard]] bool PngLooksWhole(std::span<const uint8_t> bytes, std::string* why);
[[nodiscard]] bool GifLooksWhole(std::span<const uint8_t> bytes, std::string* why);
[[nodiscard]] bool BmpLooksWhole(std::span<const uint8_t> bytes, std::string* why);
[[nodiscard]] bool JpegLooksWhole(std::span<const uint8_t> bytes, std::string* why);

}  // namespace psion
