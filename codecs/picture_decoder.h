// The platform's picture decoders: which pictures it reads and how. The
// same kinds on both systems: on Linux PNG (libpng), JPEG (libjpeg-turbo),
// GIF (giflib, the first frame), TIFF (libtiff), WebP (libwebp) and HEIC
// (libheif); on Windows those through WIC (WebP and HEIC where Windows has
// their codecs, said plainly where not); BMP and netpbm on both through the
// readers here. Colour profiles are not read: values are taken as sRGB.
//
// A picture is read from a ByteSource as it is decoded, never read whole
// first (but for WebP and HEIC on Linux, whose libraries decode the whole
// picture from memory anyway; WIC reads through a stream over the source,
// windows_source_stream.h), and its
// rows go to a RowSink as they come, each in the decoder's own layout: the
// sink lays them over its backdrop. A failure to read the source shows as
// a damaged picture; the source's owner knows the reason.
#pragma once

#include <cstdint>
#include <span>

#include "codecs/picture_info.h"
#include "format/byte_source.h"
#include "imaging/backdrop.h"
#include "imaging/orientation.h"
#include "imaging/row_sink.h"

namespace psion {

// What the picture in `source` is, from its head alone: its kind, its
// stored size and its EXIF orientation. Decodes no pixel, and reads only
// the head it needs (for HEIC on Linux, the whole file).
ProbeResult ProbePicture(ByteSource& source);

// The picture in `source`, as stored (not turned), row by row into `sink`.
// A decoder that can shrink as it loads does so, to no less than
// `at_least` on each side: JPEG, by libjpeg's eighths on Linux, on Windows
// by the WIC decoder's own halves, quarters and eighths or, where it has
// none (wine), WIC's scaler. Transparent parts, and pixels of the key
// colour, are left for the sink to lay on its backdrop.
DecodeStatus DecodePicture(ByteSource& source, PictureShape at_least, RowSink& sink);

// What is said of a picture whose decoder gave no row and no reason.
inline constexpr char kNoRows[] = "damaged picture: its decoder gave none of its rows";

// The same in one piece: the whole picture, gray over `backdrop`, for the
// roads that need it whole and for bytes in memory.
DecodeResult DecodeWhole(ByteSource& source, PictureShape at_least, const Backdrop& backdrop = {});
ProbeResult ProbePicture(std::span<const uint8_t> bytes);
DecodeResult DecodePicture(std::span<const uint8_t> bytes, PictureShape at_least,
                           const Backdrop& backdrop = {});

}  // namespace psion
