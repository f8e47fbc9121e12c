// The gray road's sink for a picture that needs no turning: its rows
// scaled by a plan as they come (row_scaler.h), so that the road holds
// what the scaling filter needs of the picture and the scaled picture,
// not the picture.
#pragma once

#include "imaging/gray_row_sink.h"
#include "imaging/row_scaler.h"
#include "imaging/scale_plan.h"

namespace psion {

class ScaledGraySink : public GrayRowSink {
 public:
  ScaledGraySink(const Backdrop& backdrop, const ScalePlan& plan)
      : GrayRowSink(backdrop), plan_(plan), scaler_(plan) {}

  // Whether every row was given.
  bool Complete() const { return scaler_.Complete(); }
  // The picture scaled by the plan, the bytes ScaleByPlan() gives of the
  // whole picture.
  // REQUIRES: Complete().
  GrayPicture Take();

 protected:
  void BeginGray(PictureShape shape) override;
  void GrayRow(std::span<const uint8_t> gray) override;

 private:
  ScalePlan plan_;
  RowScaler scaler_;
};

}  // namespace psion
