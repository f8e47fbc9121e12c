#include "inkpeek/netpbm_writer.h"

#include <string>

#include "format/pack_row.h"
#include "inkpeek/black_bits.h"

namespace psion {

bool NetpbmWriter::Begin(uint16_t width, uint16_t height, bool three_tones) {
  bits_ = !three_tones && !always_gray_;
  const std::string header = std::string(bits_ ? "P4\n" : "P5\n") + std::to_string(width) + " " +
                             std::to_string(height) + "\n" + (bits_ ? "" : "255\n");
  row_.resize(PackedRowBytes(width));
  return out_.Write({reinterpret_cast<const uint8_t*>(header.data()), header.size()});
}

bool NetpbmWriter::Row(std::span<const uint8_t> pixels) {
  if (!bits_) return out_.Write(pixels);
  return out_.Write(std::span(row_).first(PackBlackBits(pixels, row_)));
}

}  // namespace psion
