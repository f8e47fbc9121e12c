// The PNG encoder where libpng is there: PngWriter with memory of its own.
#include "inkpeek/png_encoder.h"
#include "inkpeek/png_memory.h"
#include "inkpeek/png_writer.h"

namespace psion {
namespace {

class LibpngEncoder : public PictureSink {
 public:
  explicit LibpngEncoder(ByteSink& out) : writer_(out, memory_) {}

  bool Begin(uint16_t width, uint16_t height, bool three_tones) override {
    return writer_.Begin(width, height, three_tones);
  }
  bool Row(std::span<const uint8_t> pixels) override { return writer_.Row(pixels); }
  bool End() override { return writer_.End(); }
  std::string error() const override { return writer_.error(); }

 private:
  PngMemory memory_;  // before the writer, which frees into it
  PngWriter writer_;
};

}  // namespace

std::unique_ptr<PictureSink> MakePngEncoder(ByteSink& out) {
  return std::make_unique<LibpngEncoder>(out);
}

}  // namespace psion
