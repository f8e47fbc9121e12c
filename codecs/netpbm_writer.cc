#include "codecs/netpbm_writer.h"

#include <algorithm>
#include <string>

#include "codecs/black_bits.h"
#include "format/pack_row.h"

namespace psion {

bool NetpbmWriter::Begin(uint16_t width, uint16_t height, bool three_tones) {
  layout_.reset();
  bits_ = !three_tones && !always_gray_;
  const std::string header = std::string(bits_ ? "P4\n" : "P5\n") + std::to_string(width) + " " +
                             std::to_string(height) + "\n" + (bits_ ? "" : "255\n");
  const std::span<uint8_t> room = Room(header.size());
  std::copy(header.begin(), header.end(), room.begin());
  used_ += header.size();
  return !failed_;
}

bool NetpbmWriter::BeginDepth(const PictureDepth& layout) {
  layout_ = layout;
  bits_ = false;
  const bool gray = layout.kind == PictureDepth::Kind::kGray;
  const std::string header = std::string(gray ? "P5\n" : "P6\n") + std::to_string(layout.width) +
                             " " + std::to_string(layout.height) + "\n" +
                             std::to_string(gray ? (1u << layout.bits) - 1 : 255) + "\n";
  const std::span<uint8_t> room = Room(header.size());
  std::copy(header.begin(), header.end(), room.begin());
  used_ += header.size();
  return !failed_;
}

bool NetpbmWriter::LayoutRow(std::span<const uint8_t> pixels) {
  const PictureDepth& l = *layout_;
  const size_t step = l.PixelBytes();
  const size_t count = pixels.size() / step;
  const size_t out_step = l.kind == PictureDepth::Kind::kGray ? 1 : 3;
  const std::span<uint8_t> room = Room(count * out_step);
  for (size_t x = 0; x < count; ++x) {
    const uint8_t* pixel = &pixels[x * step];
    if (l.kind == PictureDepth::Kind::kPalette) {
      std::copy_n(l.palette[pixel[0]].begin(), 3, &room[x * 3]);
    } else {
      std::copy_n(pixel, out_step, &room[x * out_step]);
    }
  }
  used_ += room.size();
  return !failed_;
}

std::span<uint8_t> NetpbmWriter::RowRoom(size_t width, size_t rows) {
  if (bits_ || failed_ || layout_) return {};
  const size_t fit = std::max<size_t>(1, (block_.size() - used_) / width);
  return Room(width * std::min(rows, fit));
}

bool NetpbmWriter::Row(std::span<const uint8_t> pixels) {
  if (layout_) return LayoutRow(pixels);
  if (!bits_) {
    // Given in the room at the block's end, the pixels are there already.
    const bool in_room = !block_.empty() && pixels.data() == block_.data() + used_;
    if (!in_room) std::copy(pixels.begin(), pixels.end(), Room(pixels.size()).begin());
    used_ += pixels.size();
  } else {
    used_ += PackBlackBits(pixels, Room(PackedRowBytes(pixels.size())));
  }
  return !failed_;
}

std::span<uint8_t> NetpbmWriter::Room(size_t count) {
  if (block_.size() - used_ < count) Flush();
  if (block_.size() < count) block_.resize(std::max(count, kBlockBytes));
  return std::span(block_).subspan(used_, count);
}

bool NetpbmWriter::Flush() {
  if (used_ > 0 && !failed_) failed_ = !out_.Write(std::span(block_).first(used_));
  used_ = 0;
  return !failed_;
}

}  // namespace psion
