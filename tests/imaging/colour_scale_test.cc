// The one scaler in colour: each channel comes out as the gray scaler
// makes it of that channel alone, pixel by pixel, and the colour pieces
// that move pixels (turns, frames, canvases) move all three bytes.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/canvas.h"
#include "imaging/colour_picture.h"
#include "imaging/frames.h"
#include "imaging/orientation.h"
#include "imaging/scale.h"

namespace psion {
namespace {

// Channel c of `picture` as a gray picture.
GrayPicture Channel(const ColourPicture& picture, size_t c) {
  GrayPicture gray{picture.width, picture.height, {}};
  for (size_t i = c; i < picture.pixels.size(); i += kColourBytes) {
    gray.pixels.push_back(picture.pixels[i]);
  }
  return gray;
}

ColourPicture Sample(size_t width, size_t height) {
  ColourPicture picture{width, height, std::vector<uint8_t>(kColourBytes * width * height)};
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = static_cast<uint8_t>(i * 53 + i / 11);
  }
  return picture;
}

TEST(ColourScale, EachChannelAsTheGrayScalerMakesIt) {
  const ColourPicture picture = Sample(37, 23);
  const ScaleMode modes[] = {ScaleMode::kFit, ScaleMode::kFill};
  const PictureShape targets[] = {{16, 16}, {80, 30}, {37, 23}, {10, 40}};
  for (const ScaleMode mode : modes) {
    for (const PictureShape target : targets) {
      const ScalePlan plan = PlanScale({picture.width, picture.height}, mode, target);
      const ColourPicture scaled = ScaleByPlan(picture, plan);
      ASSERT_EQ(scaled.width, plan.kept.width);
      ASSERT_EQ(scaled.height, plan.kept.height);
      for (size_t c = 0; c < kColourBytes; ++c) {
        EXPECT_EQ(Channel(scaled, c).pixels, ScaleByPlan(Channel(picture, c), plan).pixels)
            << c << " to " << target.width << "x" << target.height;
      }
    }
  }
}

TEST(ColourScale, TurnsFramesAndCanvasesMoveWholePixels) {
  const ColourPicture picture = Sample(6, 4);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const ColourPicture turned = TurnUpright(picture, orientation);
    for (size_t c = 0; c < kColourBytes; ++c) {
      EXPECT_EQ(Channel(turned, c).pixels, TurnUpright(Channel(picture, c), orientation).pixels)
          << orientation;
    }
  }
  const ColourFrames cut = CutIntoFrames(picture, {4, 3});
  ASSERT_EQ(cut.frames.size(), 1u);
  EXPECT_EQ(cut.columns_left, 2u);
  EXPECT_EQ(cut.rows_left, 1u);
  const ColourPicture set = Centred(cut.frames[0], {6, 5}, Rgb{1, 2, 3});
  for (size_t c = 0; c < kColourBytes; ++c) {
    const GrayPicture gray_frame = CutIntoFrames(Channel(picture, c), {4, 3}).frames[0];
    EXPECT_EQ(Channel(cut.frames[0], c).pixels, gray_frame.pixels);
    EXPECT_EQ(Channel(set, c).pixels,
              Centred(gray_frame, {6, 5}, static_cast<uint8_t>(c + 1)).pixels);
  }
}

}  // namespace
}  // namespace psion
