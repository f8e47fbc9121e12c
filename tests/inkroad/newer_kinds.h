// Pictures of the kinds phones, scanners and the web make today, written in
// the test with the libraries that read them: TIFF (libtiff), WebP
// (libwebp, lossless, so that each pixel is known) and HEIC (libheif).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/inkroad/fixtures.h"

namespace psion::testing {

// 1 channel gray, 3 RGB or 4 RGBA (unassociated alpha); `orientation` 0
// writes no orientation tag.
std::vector<uint8_t> EncodeTiff(const TestPicture& picture, int orientation = 0);
// 3 or 4 channels, lossless.
std::vector<uint8_t> EncodeWebp(const TestPicture& picture);
// 3 or 4 channels, lossy (quality 90): near the pixels, not exact.
std::vector<uint8_t> EncodeLossyWebp(const TestPicture& picture);
// 3 channels, at the highest quality: near the pixels, not exact.
std::vector<uint8_t> EncodeHeic(const TestPicture& rgb);

}  // namespace psion::testing
