#include "imaging/scaled_gray_sink.h"

namespace psion {

void ScaledGraySink::BeginGray(PictureShape shape) { scaler_.Begin(shape); }

void ScaledGraySink::GrayRow(std::span<const uint8_t> gray) { scaler_.Row(gray); }

GrayPicture ScaledGraySink::Take() { return {plan_.kept.width, plan_.kept.height, scaler_.Take()}; }

}  // namespace psion
