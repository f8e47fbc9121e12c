#include "imaging/scale_plan.h"

#include <algorithm>
#include <cmath>

namespace psion {
namespace {

// side * factor rounded to the nearest whole pixel, at least 1.
size_t ScaledSide(size_t side, double factor) {
  const double scaled = std::floor(static_cast<double>(side) * factor + 0.5);
  return std::max<size_t>(1, static_cast<size_t>(scaled));
}

}  // namespace

ScalePlan PlanScale(PictureShape picture, ScaleMode mode, PictureShape target) {
  ScalePlan plan;
  if (mode == ScaleMode::kKeep) {
    plan.scaled = plan.kept = picture;
    return plan;
  }
  const double across = static_cast<double>(target.width) / static_cast<double>(picture.width);
  const double down = static_cast<double>(target.height) / static_cast<double>(picture.height);
  const double fit = std::min(across, down);
  const double factor = mode == ScaleMode::kFill          ? std::max(across, down)
                        : mode == ScaleMode::kShrinkToFit ? std::min(1.0, fit)
                                                          : fit;
  plan.scaled = {ScaledSide(picture.width, factor), ScaledSide(picture.height, factor)};
  if (mode != ScaleMode::kFill) {
    plan.kept = plan.scaled;
    return plan;
  }
  plan.kept = {std::min(target.width, plan.scaled.width),
               std::min(target.height, plan.scaled.height)};
  plan.crop_x = (plan.scaled.width - plan.kept.width) / 2;
  plan.crop_y = (plan.scaled.height - plan.kept.height) / 2;
  return plan;
}

PictureShape LoadAtLeast(PictureShape stored, int orientation, const ScalePlan& plan,
                         ScaleMode mode) {
  if (mode == ScaleMode::kKeep) return stored;
  const PictureShape twice{2 * plan.scaled.width, 2 * plan.scaled.height};
  return SwapsSides(orientation) ? PictureShape{twice.height, twice.width} : twice;
}

}  // namespace psion
