// Shrinks a picture while its rows stream in, by averaging boxes of
// pixels, so that drawing a picture of any size costs a bounded buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace psion {

struct ScaledSize {
  size_t width = 0;
  size_t height = 0;
};

class Downscaler {
 public:
  // REQUIRES: 0 < to.width <= width, 0 < to.height <= height.
  Downscaler(size_t width, size_t height, ScaledSize to);

  // REQUIRES: pixels.size() is the width; fewer than height rows so far.
  void Row(std::span<const uint8_t> pixels);

  // The shrunk picture, row after row. REQUIRES: every row given.
  std::span<const uint8_t> pixels() const { return out_; }
  ScaledSize size() const { return to_; }

 private:
  void FlushRow();

  size_t height_;
  ScaledSize to_;
  std::vector<uint32_t> column_of_;     // out column of each in column
  std::vector<uint32_t> column_count_;  // in columns in each out column
  std::vector<uint64_t> sums_;          // of the out row being built
  size_t rows_in_ = 0;                  // in rows taken so far
  size_t rows_in_box_ = 0;              // in rows summed into the current out row
  size_t out_row_ = 0;
  std::vector<uint8_t> out_;
};

}  // namespace psion
