// What size a picture is scaled to and what part of it is kept: the fit,
// the fill and the keep of inkroad, with the sizes ImageMagick's -resize
// WxH and -resize WxH^ -gravity center -extent WxH give.
#pragma once

#include <cstddef>

#include "imaging/orientation.h"

namespace psion {

enum class ScaleMode {
  kFit,          // as large as fits inside the target, proportions kept (up or down)
  kFill,         // as small as covers the target, proportions kept, the rest cut off centred
  kKeep,         // the picture's own size
  kShrinkToFit,  // as kFit, but never larger than the picture (sprites stay sharp)
};

struct ScalePlan {
  PictureShape scaled;  // the whole picture scaled to this
  size_t crop_x = 0;    // then the part of shape `kept` from here is kept
  size_t crop_y = 0;
  PictureShape kept;
};

// The plan for an upright picture of shape `picture` (each side at least 1)
// and a target of shape `target` (each side at least 1; unused by kKeep).
ScalePlan PlanScale(PictureShape picture, ScaleMode mode, PictureShape target);

// The shape a decoder that can shrink as it loads (JPEG) must at least
// give for `plan`: twice the scaled size on each side, so that the scaling
// filter has the detail it works from, in the orientation the picture is
// stored in; the whole picture when it is kept at its own size.
PictureShape LoadAtLeast(PictureShape stored, int orientation, const ScalePlan& plan,
                         ScaleMode mode);

}  // namespace psion
