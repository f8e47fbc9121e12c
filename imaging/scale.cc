#include "imaging/scale.h"

#include <span>

#include "imaging/row_scaler.h"

namespace psion {

// The whole picture is given to the row scaler a row at a time, so that a
// picture held whole and one streamed from its decoder meet one filter.
GrayPicture ScaleByPlan(GrayPicture picture, const ScalePlan& plan) {
  const bool whole = plan.kept.width == picture.width && plan.kept.height == picture.height;
  if (whole && plan.scaled.width == picture.width && plan.scaled.height == picture.height) {
    return picture;
  }
  RowScaler scaler(plan);
  scaler.Begin({picture.width, picture.height});
  const std::span<const uint8_t> pixels(picture.pixels);
  for (size_t y = 0; y < picture.height; ++y) {
    scaler.Row(pixels.subspan(y * picture.width, picture.width));
  }
  return {plan.kept.width, plan.kept.height, scaler.Take()};
}

}  // namespace psion
