// The road's one scaling filter (scale.h) fed a row at a time, as a
// decoder gives them: it holds stb's ring of horizontally filtered rows,
// as many as the vertical filter reaches over (its taps, and a few), one
// source row in floats and the picture it keeps, never the whole source,
// and gives the bytes stb gives the whole picture at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "imaging/orientation.h"
#include "imaging/scale_plan.h"

namespace psion {

class RowScaler {
 public:
  // `plan` from PlanScale, for `channels` bytes a pixel: 1 for gray, 3 for
  // RGB (the colour machines), each channel filtered on its own.
  // REQUIRES: channels is 1 or 3; plan.kept lies within plan.scaled.
  explicit RowScaler(const ScalePlan& plan, int channels = 1);
  ~RowScaler();
  RowScaler(RowScaler&&) noexcept;
  RowScaler& operator=(RowScaler&&) noexcept;
  RowScaler(const RowScaler&) = delete;
  RowScaler& operator=(const RowScaler&) = delete;

  // Before the first row: the shape the source's rows make, which need
  // not be the one the plan was made for (a JPEG may be shrunk as it is
  // loaded). A source already of plan.scaled's shape is not filtered: its
  // rows are only cut.
  // REQUIRES: called once; each side of `source` at least 1.
  void Begin(PictureShape source);

  // The source's next row, top first: source.width * channels bytes.
  // REQUIRES: Begin() was called; no more than source.height rows in all.
  void Row(std::span<const uint8_t> pixels);

  // Whether Begin() and every row of the source were given, as Take() needs.
  bool Complete() const { return source_.height > 0 && rows_given_ == source_.height; }

  // The source scaled to plan.scaled and cut to plan.kept: kept.width *
  // kept.height * channels bytes, rows top first. The scaler is then spent.
  // REQUIRES: all source.height rows were given.
  std::vector<uint8_t> Take();

 private:
  class Filter;  // stb's state, over the rows it holds

  void Keep(size_t scaled_row, std::span<const uint8_t> pixels);

  ScalePlan plan_;
  size_t channels_;
  PictureShape source_;
  size_t rows_given_ = 0;
  std::unique_ptr<Filter> filter_;  // none when the source is of the scaled shape
  std::vector<uint8_t> kept_;
};

}  // namespace psion
