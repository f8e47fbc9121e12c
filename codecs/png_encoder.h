// PNG files of pictures, by whatever the platform writes PNG with (libpng
// on Linux, the Windows Imaging Component on Windows): 1-bit grayscale for
// two tones, 8-bit grayscale with the values 0, 128 and 255 for three
// tones. Either way the pixels read back are the same.
#pragma once

#include <memory>

#include "codecs/byte_sink.h"
#include "codecs/picture_sink.h"
#include "codecs/png_memory.h"

namespace psion {

// A sink that writes one picture to `out` as a PNG file. `out` and `memory`
// outlive it; the encoders of one run share `memory`, which libpng's
// compressor takes its blocks from (WIC allocates its own and leaves it
// alone). Where the platform's encoder needs the whole file made before it
// is written (Windows), the bytes wait in a scratch file, not in memory,
// and reach `out` at End().
std::unique_ptr<PictureSink> MakePngEncoder(ByteSink& out, PngMemory& memory);

}  // namespace psion
