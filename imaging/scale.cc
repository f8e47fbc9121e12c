#include "imaging/scale.h"

#include <span>

#include "imaging/row_scaler.h"

namespace psion {
namespace {

// The whole picture is given to the row scaler a row at a time, so that a
// picture held whole and one streamed from its decoder meet one filter;
// a colour picture's three channels are filtered each on its own.
template <typename Picture>
Picture Scale(Picture picture, const ScalePlan& plan) {
  const bool whole = plan.kept.width == picture.width && plan.kept.height == picture.height;
  if (whole && plan.scaled.width == picture.width && plan.scaled.height == picture.height) {
    return picture;
  }
  const size_t row_bytes = PixelBytes(picture) * picture.width;
  RowScaler scaler(plan, static_cast<int>(PixelBytes(picture)));
  scaler.Begin({picture.width, picture.height});
  const std::span<const uint8_t> pixels(picture.pixels);
  for (size_t y = 0; y < picture.height; ++y) scaler.Row(pixels.subspan(y * row_bytes, row_bytes));
  return {plan.kept.width, plan.kept.height, scaler.Take()};
}

}  // namespace

GrayPicture ScaleByPlan(GrayPicture picture, const ScalePlan& plan) {
  return Scale(std::move(picture), plan);
}

ColourPicture ScaleByPlan(ColourPicture picture, const ScalePlan& plan) {
  return Scale(std::move(picture), plan);
}

}  // namespace psion
