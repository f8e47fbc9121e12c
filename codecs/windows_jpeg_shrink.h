// A JPEG's frame shrunk as it loads, to no less than a given size on each
// side, for the Windows decoders (codecs/picture_decoder.h's contract).
#pragma once

#include <wincodec.h>

#include "codecs/windows_wic.h"
#include "imaging/orientation.h"

namespace psion {

// The frame's pixels at a smaller size no less than `at_least` on each
// side: by the JPEG decoder's own scaling of its DCT where it has one
// (IWICBitmapSourceTransform: 1/2, 1/4, 1/8), else by WIC's scaler to the
// size libjpeg would give on Linux; null when no smaller size will do or
// WIC fails, and the frame is then read whole.
ComPtr<IWICBitmapSource> ShrunkJpeg(IWICImagingFactory& factory, IWICBitmapFrameDecode& frame,
                                    PictureShape stored, PictureShape at_least);

}  // namespace psion
