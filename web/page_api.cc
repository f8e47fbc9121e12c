#include "web/page_api.h"

#include <array>
#include <cstring>
#include <span>
#include <string>

#include "common/names.h"
#include "tonesift/slice.h"
#include "web/dither.h"
#include "web/luma.h"
#include "web/pic_writer.h"
#include "web/thresholds.h"
#include "web/tone_paint.h"

namespace {

psion::Thresholds ToThresholds(int lower, int upper) {
  return {static_cast<uint8_t>(lower), static_cast<uint8_t>(upper)};
}

std::array<psion::BitmapShape, 2> TwoPlanes(size_t width, size_t height) {
  return {psion::BitmapShape{width, height}, psion::BitmapShape{width, height}};
}

}  // namespace

extern "C" {

void psion_gray(const uint8_t* rgba, size_t count, uint8_t* gray) {
  psion::GrayFromRgba({rgba, psion::kRgbaBytes * count}, {gray, count});
}

int psion_check_thresholds(int lower, int upper) {
  return static_cast<int>(psion::CheckThresholds(lower, upper));
}

void psion_dither(uint8_t* pixels, size_t width, size_t height, int lower, int upper) {
  psion::DitherThreeTones({pixels, width * height}, width, ToThresholds(lower, upper));
}

void psion_slice(const uint8_t* gray, size_t count, int lower, int upper, uint8_t* planes) {
  psion::SlicePixels({gray, count}, ToThresholds(lower, upper), {planes, count},
                     {planes + count, count});
}

void psion_paint_planes(const uint8_t* planes, size_t count, uint8_t* rgba) {
  psion::PaintPlanes({planes, count}, {planes + count, count}, {rgba, 4 * count});
}

int psion_check_two_planes(size_t width, size_t height) {
  return static_cast<int>(psion::CheckPicShapes(TwoPlanes(width, height)));
}

size_t psion_two_plane_pic_bytes(size_t width, size_t height) {
  return psion::PicFileBytes(TwoPlanes(width, height));
}

void psion_write_two_plane_pic(const uint8_t* planes, size_t width, size_t height, uint8_t* out) {
  const size_t count = width * height;
  const psion::RawBitmap bitmaps[] = {{{width, height}, {planes, count}},
                                      {{width, height}, {planes + count, count}}};
  psion::WritePicFile(bitmaps, {out, psion_two_plane_pic_bytes(width, height)});
}

size_t psion_pic_name(const char* name, char* out, size_t capacity) {
  const std::string derived = psion::DeriveName(name, ".PIC").on_disk;
  if (derived.size() + 1 > capacity) return 0;
  std::memcpy(out, derived.c_str(), derived.size() + 1);
  return derived.size();
}

}  // extern "C"
