// BMP pictures (Windows and OS/2 headers; 1, 4, 8 bits with a palette, 16,
// 24 and 32 bits, with bit fields and alpha; RLE8 and RLE4), read from
// their source: the header and the palette first, then each row where it
// lies, bottom-up rows from the end, a band of them at a time. Run-length
// code, stored bottom-up with skips, needs the whole picture by nature: it
// is held laid by the sink, a byte a pixel of gray.
#pragma once

#include <cstdint>
#include <span>

#include "codecs/picture_info.h"
#include "format/byte_source.h"
#include "imaging/backdrop.h"
#include "imaging/row_sink.h"

namespace psion {

bool LooksLikeBmp(std::span<const uint8_t> head);

ProbeResult ProbeBmp(ByteSource& source);
DecodeStatus DecodeBmp(ByteSource& source, RowSink& sink);

// The same from bytes in memory, the whole picture gray.
ProbeResult ProbeBmp(std::span<const uint8_t> bytes);
DecodeResult DecodeBmp(std::span<const uint8_t> bytes, const Backdrop& backdrop = {});

}  // namespace psion
