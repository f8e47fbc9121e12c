#include "imaging/scaled_gray_sink.h"

#include "imaging/scale.h"

namespace psion {

void ScaledGraySink::BeginGray(PictureShape shape) { whole_.Begin(shape); }

void ScaledGraySink::GrayRow(std::span<const uint8_t> gray) { whole_.LaidRow(gray); }

GrayPicture ScaledGraySink::Take() { return ScaleByPlan(whole_.Take(), plan_); }

}  // namespace psion
