// The pure pieces of the road: the EXIF orientation read from damaged
// data, the scale plan's sizes, the shrink a JPEG may take.
#include <gtest/gtest.h>

#include "codecs/exif_orientation.h"
#include "codecs/jpeg_shrink.h"
#include "imaging/scale_plan.h"

namespace psion {
namespace {

std::vector<uint8_t> Exif(bool little, int value, uint16_t type = 3, uint32_t entries = 1) {
  auto u16 = [little](uint16_t v) {
    return little ? std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}
                  : std::vector<uint8_t>{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  };
  std::vector<uint8_t> out = {'E', 'x', 'i', 'f', 0, 0};
  auto add = [&out](std::vector<uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); };
  add(little ? std::vector<uint8_t>{'I', 'I'} : std::vector<uint8_t>{'M', 'M'});
  add(u16(42));
  add(little ? std::vector<uint8_t>{8, 0, 0, 0} : std::vector<uint8_t>{0, 0, 0, 8});
  add(u16(static_cast<uint16_t>(entries)));
  add(u16(0x0100));  // another tag first
  add(u16(3));
  add(little ? std::vector<uint8_t>{1, 0, 0, 0} : std::vector<uint8_t>{0, 0, 0, 1});
  add({0, 0, 0, 0});
  if (entries > 1) {
    add(u16(0x0112));
    add(u16(type));
    add(little ? std::vector<uint8_t>{1, 0, 0, 0} : std::vector<uint8_t>{0, 0, 0, 1});
    add(u16(static_cast<uint16_t>(value)));
    add({0, 0});
  }
  return out;
}

TEST(ExifOrientation, ReadsOrFallsBackToUpright) {
  EXPECT_EQ(ExifOrientation(Exif(true, 6, 3, 2)), 6);
  EXPECT_EQ(ExifOrientation(Exif(false, 8, 3, 2)), 8);
  EXPECT_EQ(ExifOrientation(Exif(false, 9, 3, 2)), kUpright);  // out of range
  EXPECT_EQ(ExifOrientation(Exif(false, 6, 4, 2)), kUpright);  // not a SHORT
  EXPECT_EQ(ExifOrientation(Exif(false, 6, 3, 1)), kUpright);  // no such tag
  EXPECT_EQ(ExifOrientation(Exif(false, 6, 3, 500)),
            6);  // a count past the end: those there are read
  std::vector<uint8_t> cut = Exif(true, 6, 3, 2);
  for (size_t size = 0; size < cut.size() - 2; ++size) {
    EXPECT_EQ(ExifOrientation({cut.data(), size}), kUpright) << size;
  }
  // A PNG's eXIf holds the TIFF structure without the "Exif" header.
  const std::vector<uint8_t> bare(cut.begin() + 6, cut.end());
  EXPECT_EQ(ExifOrientation(bare), 6);
}

struct PlanCase {
  PictureShape picture;
  ScaleMode mode;
  PictureShape target;
  PictureShape scaled;
  PictureShape kept;
  size_t crop_x;
  size_t crop_y;
};

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, AsImageMagickSizesIt) {
  const PlanCase& c = GetParam();
  const ScalePlan plan = PlanScale(c.picture, c.mode, c.target);
  EXPECT_EQ(plan.scaled.width, c.scaled.width);
  EXPECT_EQ(plan.scaled.height, c.scaled.height);
  EXPECT_EQ(plan.kept.width, c.kept.width);
  EXPECT_EQ(plan.kept.height, c.kept.height);
  EXPECT_EQ(plan.crop_x, c.crop_x);
  EXPECT_EQ(plan.crop_y, c.crop_y);
}

INSTANTIATE_TEST_SUITE_P(
    Each, Plan,
    ::testing::Values(
        PlanCase{{640, 480}, ScaleMode::kFit, {480, 160}, {213, 160}, {213, 160}, 0, 0},
        PlanCase{{640, 480}, ScaleMode::kFill, {480, 160}, {480, 360}, {480, 160}, 0, 100},
        PlanCase{{100, 1000}, ScaleMode::kFill, {480, 160}, {480, 4800}, {480, 160}, 0, 2320},
        PlanCase{{4000, 10}, ScaleMode::kFit, {480, 160}, {480, 1}, {480, 1}, 0, 0},
        PlanCase{{3, 1}, ScaleMode::kFill, {2, 2}, {6, 2}, {2, 2}, 2, 0},
        PlanCase{{640, 480}, ScaleMode::kKeep, {1, 1}, {640, 480}, {640, 480}, 0, 0}));

TEST(Shrink, AtLeastTwiceTheScaledSize) {
  // A 4000 x 3000 photo for 213 x 160: 1/8 gives 500 x 375, over 426 x 320.
  const ScalePlan plan = PlanScale({4000, 3000}, ScaleMode::kFit, {480, 160});
  const PictureShape wanted = LoadAtLeast({4000, 3000}, kUpright, plan, ScaleMode::kFit);
  EXPECT_EQ(wanted.width, 426u);
  EXPECT_EQ(ShrinkEighths({4000, 3000}, wanted), 1);
  // Turned by 6, the stored picture must give twice the turned size.
  const ScalePlan turned = PlanScale({3000, 4000}, ScaleMode::kFit, {480, 160});
  const PictureShape at_least = LoadAtLeast({4000, 3000}, 6, turned, ScaleMode::kFit);
  EXPECT_EQ(at_least.width, 2 * turned.scaled.height);
  EXPECT_EQ(ShrinkEighths({640, 480}, {426, 320}), 6);
  EXPECT_EQ(ShrinkEighths({640, 480}, {640, 480}), 8);
  EXPECT_EQ(LoadAtLeast({640, 480}, kUpright, plan, ScaleMode::kKeep).width, 640u);
}

}  // namespace
}  // namespace psion
