// Pictures as PNG files through libpng: 1-bit grayscale for two tones,
// 8-bit grayscale with the values 0, 128 and 255 for three tones; a
// picture at its own depth as grayscale of its bits, a palette, or RGB, with
// its mask as an alpha channel.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codecs/byte_sink.h"
#include "codecs/picture_sink.h"
#include "codecs/png_memory.h"

namespace psion {

class PngWriter : public PictureSink {
 public:
  // `out` and `memory` outlive this; it takes one picture.
  PngWriter(ByteSink& out, PngMemory& memory);
  ~PngWriter() override;

  bool Begin(uint16_t width, uint16_t height, bool three_tones) override;
  bool BeginDepth(const PictureDepth& layout) override;
  bool TakesDepths() const override { return true; }
  bool Row(std::span<const uint8_t> pixels) override;
  bool End() override;
  std::string error() const override { return error_; }

  // libpng's callbacks reach the writer through these.
  bool WriteOut(std::span<const uint8_t> bytes) { return out_.Write(bytes); }
  void SetError(std::string error) { error_ = std::move(error); }

 private:
  struct Png;  // libpng's write and info structures
  ByteSink& out_;
  PngMemory& memory_;
  std::unique_ptr<Png> png_;
  bool Start();
  bool LayoutRow(std::span<const uint8_t> pixels);

  bool three_tones_ = false;
  std::optional<PictureDepth> layout_;
  std::vector<uint8_t> row_;
  std::string error_;
};

}  // namespace psion
