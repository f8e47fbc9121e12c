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

// stb filters each channel alone, with the same weights: a colour
// picture's channels come out as three gray pictures of them would.
template <typename Picture>
Picture Resize(const Picture& picture, PictureShape to) {
  const auto channels = static_cast<int>(PixelBytes(picture));
  Picture scaled{to.width, to.height,
                 std::vector<uint8_t>(PixelBytes(picture) * to.width * to.height)};
  stbir_resize_uint8_generic(
      picture.pixels.data(), static_cast<int>(picture.width), static_cast<int>(picture.height),
      channels * static_cast<int>(picture.width), scaled.pixels.data(), static_cast<int>(to.width),
      static_cast<int>(to.height), channels * static_cast<int>(to.width), channels,
      STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM,
      STBIR_COLORSPACE_LINEAR, nullptr);
  return scaled;
}

template <typename Picture>
Picture Crop(Picture picture, const ScalePlan& plan) {
  if (plan.kept.width == picture.width && plan.kept.height == picture.height) return picture;
  const size_t bytes = PixelBytes(picture);
  Picture kept{plan.kept.width, plan.kept.height, {}};
  kept.pixels.reserve(bytes * plan.kept.width * plan.kept.height);
  for (size_t y = 0; y < plan.kept.height; ++y) {
    const auto row =
        picture.pixels.begin() +
        static_cast<std::ptrdiff_t>(bytes * ((plan.crop_y + y) * picture.width + plan.crop_x));
    kept.pixels.insert(kept.pixels.end(), row,
                       row + static_cast<std::ptrdiff_t>(bytes * plan.kept.width));
  }
  return kept;
}

template <typename Picture>
Picture Scale(Picture picture, const ScalePlan& plan) {
  if (plan.scaled.width != picture.width || plan.scaled.height != picture.height) {
    picture = Resize(picture, plan.scaled);
  }
  return Crop(std::move(picture), plan);
}

}  // namespace

GrayPicture ScaleByPlan(GrayPicture picture, const ScalePlan& plan) {
  return Scale(std::move(picture), plan);
}

ColourPicture ScaleByPlan(ColourPicture picture, const ScalePlan& plan) {
  return Scale(std::move(picture), plan);
}

}  // namespace psion
