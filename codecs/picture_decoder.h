// The platform's picture decoders: which pictures it reads and how. The
// same kinds on both systems: on Linux PNG (libpng), JPEG (libjpeg-turbo),
// GIF (giflib, the first frame), TIFF (libtiff), WebP (libwebp) and HEIC
// (libheif); on Windows those through WIC (WebP and HEIC where Windows has
// their codecs, said plainly where not); BMP and netpbm on both through the
// readers here. Every picture
// comes out as a GrayPicture laid over white. Colour profiles are not
// read: values are taken as sRGB.
#pragma once

#include <cstdint>
#include <span>

#include "codecs/picture_info.h"
#include "imaging/backdrop.h"
#include "imaging/orientation.h"

namespace psion {

// What the picture in `bytes` is, from its header alone: its kind, its
// stored size and its EXIF orientation. Decodes no pixel.
ProbeResult ProbePicture(std::span<const uint8_t> bytes);

// The picture in `bytes`, as stored (not turned). A decoder that can shrink
// as it loads does so, to no less than `at_least` on each side: JPEG, by
// libjpeg's eighths on Linux, on Windows by the WIC decoder's own halves,
// quarters and eighths or, where it has none (wine), WIC's scaler.
// Transparent parts, and pixels of the backdrop's key colour, lie on its
// background.
DecodeResult DecodePicture(std::span<const uint8_t> bytes, PictureShape at_least,
                           const Backdrop& backdrop = {});

}  // namespace psion
