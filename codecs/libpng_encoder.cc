// The PNG encoder where libpng is there: PngWriter.
#include "codecs/png_encoder.h"
#include "codecs/png_writer.h"

namespace psion {

std::unique_ptr<PictureSink> MakePngEncoder(ByteSink& out, PngMemory& memory) {
  return std::make_unique<PngWriter>(out, memory);
}

}  // namespace psion
