#include "inkpeek/half_block_drawing.h"

#include <algorithm>
#include <optional>
#include <string>

#include "inkpeek/downscale.h"

namespace psion {
namespace {

constexpr const char* kUpperHalf = "\u2580";
constexpr int kNoColour = -1;

// One line of cells, written with as few colour changes as it needs.
class LineWriter {
 public:
  explicit LineWriter(std::string& line) : line_(line) {}

  // A cell of gray `upper` over gray `lower`; kNoColour for the
  // terminal's own background.
  void Cell(int upper, int lower) {
    if (upper != fg_) {
      Colour("38", upper);
      fg_ = upper;
    }
    if (lower != bg_) {
      if (lower == kNoColour) {
        line_ += "\x1b[49m";
      } else {
        Colour("48", lower);
      }
      bg_ = lower;
    }
    line_ += kUpperHalf;
  }

 private:
  void Colour(const char* layer, int gray) {
    const std::string value = std::to_string(gray);
    line_ += std::string("\x1b[") + layer + ";2;" + value + ";" + value + ";" + value + "m";
  }

  std::string& line_;
  int fg_ = -2;  // neither a gray nor kNoColour: the first cell sets both
  int bg_ = -2;
};

class HalfBlockDrawing : public Drawing {
 public:
  HalfBlockDrawing(const CanvasRoom& room, std::ostream& out) : room_(room), out_(out) {}

  bool Begin(uint16_t width, uint16_t height, bool) override {
    const CanvasSize canvas = FitCanvas(width, height, room_);
    // Two pixels a row; a picture of an odd height at its own size leaves
    // the last half row empty rather than making up a pixel.
    const ScaledSize size{std::min<size_t>(width, static_cast<size_t>(canvas.columns)),
                          std::min<size_t>(height, 2 * static_cast<size_t>(canvas.rows))};
    scaler_.emplace(width, height, size);
    cells_ = {static_cast<int>(size.width), static_cast<int>((size.height + 1) / 2)};
    return true;
  }
  CanvasSize Cells() const override { return cells_; }
  bool InCells() const override { return true; }
  bool Row(std::span<const uint8_t> pixels) override {
    scaler_->Row(pixels);
    return true;
  }
  bool End() override;
  std::string error() const override { return error_; }

 private:
  CanvasRoom room_;
  std::ostream& out_;
  std::optional<Downscaler> scaler_;
  CanvasSize cells_;
  std::string error_;
};

bool HalfBlockDrawing::End() {
  const ScaledSize size = scaler_->size();
  const std::span<const uint8_t> pixels = scaler_->pixels();
  std::string line;
  for (size_t y = 0; y < size.height; y += 2) {
    line.clear();
    LineWriter writer(line);
    const uint8_t* upper = pixels.data() + y * size.width;
    const uint8_t* lower = y + 1 < size.height ? upper + size.width : nullptr;
    for (size_t x = 0; x < size.width; ++x) {
      writer.Cell(upper[x], lower != nullptr ? lower[x] : kNoColour);
    }
    line += "\x1b[0m\n";
    out_ << line;
  }
  out_.flush();
  if (!out_) error_ = "the drawing could not be written";
  return static_cast<bool>(out_);
}

}  // namespace

CanvasRoom HalfBlockRoom(int columns, int rows) {
  CanvasRoom room;
  room.columns = columns;
  room.rows = rows;
  room.cells = kMostHalfBlockCells;
  room.cell_width = 1.0;
  room.cell_height = 2.0;
  return room;
}

std::unique_ptr<Drawing> MakeHalfBlockDrawing(const CanvasRoom& room, std::ostream& out) {
  return std::make_unique<HalfBlockDrawing>(room, out);
}

}  // namespace psion
