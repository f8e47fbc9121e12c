#include "inkpeek/drawing_shelf.h"

#include <algorithm>
#include <string_view>

namespace psion {
namespace {

constexpr int kGap = 2;  // blanks between two drawings

// The lines of `text`, without their "\n".
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool DrawingShelf::Add(size_t number, std::string text, CanvasSize cells, bool in_cells) {
  Piece piece{number, std::move(text), cells, 0};
  piece.slot = std::max(cells.columns, static_cast<int>(std::to_string(number).size()));
  if (!in_cells) {
    WriteShelf();
    WriteAlone(piece);
    return Flushed();
  }
  if (!shelf_.empty() && used_ + kGap + piece.slot > columns_) WriteShelf();
  used_ += (shelf_.empty() ? 0 : kGap) + piece.slot;
  shelf_.push_back(std::move(piece));
  return Flushed();
}

bool DrawingShelf::Finish() {
  WriteShelf();
  return Flushed();
}

void DrawingShelf::WriteAlone(const Piece& piece) {
  out_ << name_ << ", picture " << piece.number << ":\n" << piece.text;
}

void DrawingShelf::WriteShelf() {
  if (shelf_.size() == 1) WriteAlone(shelf_[0]);
  if (shelf_.size() > 1) {
    out_ << name_ << ", pictures " << shelf_.front().number << " to " << shelf_.back().number
         << ":\n";
    std::string line;
    for (const Piece& piece : shelf_) {
      const std::string number = std::to_string(piece.number);
      if (&piece != &shelf_.front()) line.append(kGap, ' ');
      line += number;
      if (&piece != &shelf_.back())
        line.append(static_cast<size_t>(piece.slot) - number.size(), ' ');
    }
    out_ << line << "\n";
    std::vector<std::vector<std::string_view>> lines;
    int rows = 0;
    for (const Piece& piece : shelf_) {
      lines.push_back(LinesOf(piece.text));
      rows = std::max(rows, piece.cells.rows);
    }
    for (int row = 0; row < rows; ++row) {
      line.clear();
      for (size_t i = 0; i < shelf_.size(); ++i) {
        if (i > 0) line.append(kGap, ' ');
        AppendLine(shelf_[i], lines[i], row, line);
      }
      out_ << line << "\n";
    }
  }
  shelf_.clear();
  used_ = 0;
}

void DrawingShelf::AppendLine(const Piece& piece, const std::vector<std::string_view>& lines,
                              int row, std::string& line) {
  int shown = 0;
  if (row < piece.cells.rows && static_cast<size_t>(row) < lines.size()) {
    const std::string_view text = lines[static_cast<size_t>(row)];
    line += text;
    // No colour runs on into the gap or the next drawing.
    if (text.find('\x1b') != std::string_view::npos) line += "\x1b[0m";
    shown = piece.cells.columns;
  }
  line.append(static_cast<size_t>(piece.slot - shown), ' ');
}

bool DrawingShelf::Flushed() {
  out_.flush();
  return out_.good();
}

}  // namespace psion
