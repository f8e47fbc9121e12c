// The row scaler against stb's whole-picture resize, the call the road made
// before it took pictures a row at a time (and that made the golden PIC
// files): byte for byte, up and down in each axis, at the edges of the
// filter's reach, cut by every mode's plan, gray and RGB.
#include "imaging/row_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "imaging/scale.h"

// A copy of stb's implementation of this test's own, the reference.
#include "imaging/stb_resize.h"

namespace psion {
namespace {

bool SameShape(PictureShape a, PictureShape b) {
  return a.width == b.width && a.height == b.height;
}

std::vector<uint8_t> RandomPixels(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> pixels(count);
  for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(random());
  return pixels;
}

// The whole picture through stbir_resize_uint8_generic as the road called
// it, then cut.
std::vector<uint8_t> WholePicture(const std::vector<uint8_t>& pixels, PictureShape source,
                                  const ScalePlan& plan, int channels) {
  const size_t depth = static_cast<size_t>(channels);
  std::vector<uint8_t> scaled = pixels;
  if (!SameShape(source, plan.scaled)) {
    scaled.assign(plan.scaled.width * plan.scaled.height * depth, 0);
    const int ok = stbir_resize_uint8_generic(
        pixels.data(), static_cast<int>(source.width), static_cast<int>(source.height),
        static_cast<int>(source.width * depth), scaled.data(), static_cast<int>(plan.scaled.width),
        static_cast<int>(plan.scaled.height), static_cast<int>(plan.scaled.width * depth), channels,
        STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM,
        STBIR_COLORSPACE_LINEAR, nullptr);
    EXPECT_EQ(ok, 1);
  }
  std::vector<uint8_t> kept;
  for (size_t y = plan.crop_y; y < plan.crop_y + plan.kept.height; ++y) {
    const auto row =
        scaled.begin() + static_cast<std::ptrdiff_t>((y * plan.scaled.width + plan.crop_x) * depth);
    kept.insert(kept.end(), row, row + static_cast<std::ptrdiff_t>(plan.kept.width * depth));
  }
  return kept;
}

// Each row from one buffer, scribbled over once given: the scaler may keep
// no row of the source but its own floats.
std::vector<uint8_t> ByRows(const std::vector<uint8_t>& pixels, PictureShape source,
                            const ScalePlan& plan, int channels) {
  const size_t row_bytes = source.width * static_cast<size_t>(channels);
  RowScaler scaler(plan, channels);
  scaler.Begin(source);
  std::vector<uint8_t> row(row_bytes);
  for (size_t y = 0; y < source.height; ++y) {
    const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(y * row_bytes);
    std::copy(from, from + static_cast<std::ptrdiff_t>(row_bytes), row.begin());
    scaler.Row(row);
    std::fill(row.begin(), row.end(), uint8_t{0xA5});
  }
  return scaler.Take();
}

// Where `actual` first differs from `expected`: expected.size() if nowhere.
size_t AgreesUpTo(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected) {
  if (actual.size() != expected.size()) return std::min(actual.size(), expected.size());
  return static_cast<size_t>(std::mismatch(actual.begin(), actual.end(), expected.begin()).first -
                             actual.begin());
}

ScalePlan Plain(PictureShape scaled) { return {scaled, 0, 0, scaled}; }

struct Case {
  std::string name;
  PictureShape source;
  ScalePlan plan;
};

std::vector<Case> Cases() {
  const PictureShape screen{480, 160};
  return {
      {"up across", {40, 30}, Plain({97, 30})},
      {"up down", {40, 30}, Plain({40, 71})},
      {"down across", {97, 30}, Plain({40, 30})},
      {"down down", {40, 71}, Plain({40, 30})},
      {"up across, down down", {40, 71}, Plain({97, 30})},
      {"down across, up down", {97, 30}, Plain({40, 71})},
      {"up both, far", {13, 7}, Plain({480, 160})},
      {"down both", {640, 480}, Plain({213, 160})},
      {"a pixel less each way", {481, 161}, Plain({480, 160})},
      {"a pixel more each way", {479, 159}, Plain({480, 160})},
      {"one way up, one way down, by a pixel", {1000, 999}, Plain({999, 1000})},
      {"one pixel to a screen", {1, 1}, PlanScale({1, 1}, ScaleMode::kFit, screen)},
      {"a screen to one pixel", {480, 160}, Plain({1, 1})},
      {"one column", {1, 200}, Plain({1, 7})},
      {"one column to three", {1, 50}, Plain({3, 20})},
      {"one row", {300, 1}, Plain({480, 1})},
      {"one row down", {50, 1}, Plain({20, 1})},
      {"a long row to one row", {5000, 3}, PlanScale({5000, 3}, ScaleMode::kFit, screen)},
      {"a tall column to one column", {3, 5000}, Plain({1, 160})},
      {"hundreds to one", {2000, 1500}, Plain({3, 2})},
      {"fit", {300, 200}, PlanScale({300, 200}, ScaleMode::kFit, screen)},
      {"fill, cut top and bottom", {640, 480}, PlanScale({640, 480}, ScaleMode::kFill, screen)},
      {"fill, cut left and right", {900, 100}, PlanScale({900, 100}, ScaleMode::kFill, screen)},
      {"fill up, cut", {100, 90}, PlanScale({100, 90}, ScaleMode::kFill, screen)},
      {"fill at its own size, cut only",
       {480, 300},
       PlanScale({480, 300}, ScaleMode::kFill, screen)},
      {"keep", {57, 33}, PlanScale({57, 33}, ScaleMode::kKeep, screen)},
      {"shrink to fit, small", {100, 50}, PlanScale({100, 50}, ScaleMode::kShrinkToFit, screen)},
      {"shrink to fit, large",
       {1000, 200},
       PlanScale({1000, 200}, ScaleMode::kShrinkToFit, screen)},
      {"fit, shrunk as loaded", {500, 375}, PlanScale({4000, 3000}, ScaleMode::kFit, screen)},
      {"fill, shrunk as loaded", {1000, 750}, PlanScale({4000, 3000}, ScaleMode::kFill, screen)},
  };
}

TEST(RowScaler, GivesTheWholePictureScalersBytes) {
  unsigned seed = 0;
  for (const Case& c : Cases()) {
    for (const int channels : {1, 3}) {
      SCOPED_TRACE(c.name + ", " + std::to_string(channels) + " channels");
      const std::vector<uint8_t> pixels =
          RandomPixels(c.source.width * c.source.height * static_cast<size_t>(channels), ++seed);
      const std::vector<uint8_t> expected = WholePicture(pixels, c.source, c.plan, channels);
      ASSERT_EQ(expected.size(),
                c.plan.kept.width * c.plan.kept.height * static_cast<size_t>(channels));
      EXPECT_EQ(AgreesUpTo(ByRows(pixels, c.source, c.plan, channels), expected), expected.size());
    }
  }
}

// Pixels that take the filter to its ends: its negative lobes at their
// deepest (black beside white), sums of nothing but zeros (the signs of
// zero), sums clamped above, every byte decoded; at ratios from the
// thousands down to a pixel, each way.
enum class Fill { kRandom, kBlack, kWhite, kStripes, kEveryByte };

std::vector<uint8_t> Filled(Fill fill, size_t count, unsigned seed) {
  if (fill == Fill::kRandom) return RandomPixels(count, seed);
  std::vector<uint8_t> pixels(count);
  for (size_t i = 0; i < count; ++i) {
    switch (fill) {
      case Fill::kRandom:
      case Fill::kBlack:
        pixels[i] = 0;
        break;
      case Fill::kWhite:
        pixels[i] = 255;
        break;
      case Fill::kStripes:
        pixels[i] = (i / 3 + seed) % 7 < 3 ? 0 : 255;
        break;
      case Fill::kEveryByte:
        pixels[i] = static_cast<uint8_t>(i * 7 + seed);
        break;
    }
  }
  return pixels;
}

std::vector<Case> FarCases() {
  return {
      {"thousands to a few", {20000, 2}, Plain({3, 2})},
      {"thousands to one", {7000, 5}, Plain({1, 1})},
      {"thousands to one, down", {3, 9000}, Plain({3, 2})},
      {"two pixels to a screen", {2, 3}, Plain({480, 160})},
      {"a pixel less across", {3000, 40}, Plain({2999, 40})},
      {"a third across", {1000, 12}, Plain({333, 12})},
      {"just under a half across", {1001, 9}, Plain({500, 9})},
      {"up across a little, down the other", {10, 100}, Plain({11, 3})},
      {"a large picture to the screen", {2400, 800}, Plain({480, 160})},
  };
}

TEST(RowScaler, GivesTheWholePictureScalersBytesAtTheEnds) {
  unsigned seed = 200;
  for (const Case& c : FarCases()) {
    for (const Fill fill :
         {Fill::kRandom, Fill::kBlack, Fill::kWhite, Fill::kStripes, Fill::kEveryByte}) {
      for (const int channels : {1, 3}) {
        SCOPED_TRACE(c.name + ", fill " + std::to_string(static_cast<int>(fill)) + ", " +
                     std::to_string(channels) + " channels");
        const std::vector<uint8_t> pixels =
            Filled(fill, c.source.width * c.source.height * static_cast<size_t>(channels), ++seed);
        const std::vector<uint8_t> expected = WholePicture(pixels, c.source, c.plan, channels);
        EXPECT_EQ(AgreesUpTo(ByRows(pixels, c.source, c.plan, channels), expected),
                  expected.size());
      }
    }
  }
}

// The road's whole gray pictures take the same one path.
TEST(RowScaler, ScaleByPlanIsTheRowScaler) {
  unsigned seed = 100;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    GrayPicture picture{c.source.width, c.source.height,
                        RandomPixels(c.source.width * c.source.height, ++seed)};
    const std::vector<uint8_t> expected = WholePicture(picture.pixels, c.source, c.plan, 1);
    const GrayPicture scaled = ScaleByPlan(std::move(picture), c.plan);
    EXPECT_EQ(scaled.width, c.plan.kept.width);
    EXPECT_EQ(scaled.height, c.plan.kept.height);
    EXPECT_EQ(AgreesUpTo(scaled.pixels, expected), expected.size());
  }
}

}  // namespace
}  // namespace psion
