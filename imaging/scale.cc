#include "imaging/scale.h"

#include <algorithm>

// stb's implementation is compiled here, once, with the library's own
// allocation (malloc); nothing else in the project sees it.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace psion {
namespace {

GrayPicture Resize(const GrayPicture& picture, PictureShape to) {
  GrayPicture scaled{to.width, to.height, std::vector<uint8_t>(to.width * to.height)};
  stbir_resize_uint8_generic(
      picture.pixels.data(), static_cast<int>(picture.width), static_cast<int>(picture.height),
      static_cast<int>(picture.width), scaled.pixels.data(), static_cast<int>(to.width),
      static_cast<int>(to.height), static_cast<int>(to.width), 1, STBIR_ALPHA_CHANNEL_NONE, 0,
      STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, nullptr);
  return scaled;
}

GrayPicture Crop(GrayPicture picture, const ScalePlan& plan) {
  if (plan.kept.width == picture.width && plan.kept.height == picture.height) return picture;
  GrayPicture kept{plan.kept.width, plan.kept.height, {}};
  kept.pixels.reserve(plan.kept.width * plan.kept.height);
  for (size_t y = 0; y < plan.kept.height; ++y) {
    const auto row = picture.pixels.begin() +
                     static_cast<std::ptrdiff_t>((plan.crop_y + y) * picture.width + plan.crop_x);
    kept.pixels.insert(kept.pixels.end(), row, row + static_cast<std::ptrdiff_t>(plan.kept.width));
  }
  return kept;
}

}  // namespace

GrayPicture ScaleByPlan(GrayPicture picture, const ScalePlan& plan) {
  if (plan.scaled.width != picture.width || plan.scaled.height != picture.height) {
    picture = Resize(picture, plan.scaled);
  }
  return Crop(std::move(picture), plan);
}

}  // namespace psion
