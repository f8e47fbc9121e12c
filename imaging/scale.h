// The one scaling filter of the road, the same on every platform: stb's
// (Debian's libstb-dev, stb_image_resize.h) Catmull-Rom cubic, the sharpest
// of its filters and the nearest to Lanczos-3, up and down alike, with the
// edge pixels repeated beyond the edges. It works on the 8-bit values as
// they are encoded, as ImageMagick's -resize does on an sRGB picture: gray,
// or each channel of a colour picture alone, with the same weights. The
// filter itself is the row scaler's (row_scaler.h), which takes a picture
// a row at a time.
#pragma once

#include "imaging/colour_picture.h"
#include "imaging/gray_picture.h"
#include "imaging/scale_plan.h"

namespace psion {

// `picture` scaled to plan.scaled and cut to plan.kept. A picture that is
// already of the scaled size is not filtered: it keeps its bytes.
// REQUIRES: picture has at least one pixel.
GrayPicture ScaleByPlan(GrayPicture picture, const ScalePlan& plan);
ColourPicture ScaleByPlan(ColourPicture picture, const ScalePlan& plan);

}  // namespace psion
