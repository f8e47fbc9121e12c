// The libraries' decoders behind codecs/picture_decoder.h on Linux. Each is
// told by the head of its file (a few bytes from its start), then probes
// and decodes from the source itself.
#pragma once

#include <cstdint>
#include <span>

#include "codecs/picture_info.h"
#include "format/byte_source.h"
#include "imaging/orientation.h"
#include "imaging/row_sink.h"

namespace psion {

bool LooksLikePng(std::span<const uint8_t> head);
ProbeResult ProbePng(ByteSource& source);
DecodeStatus DecodePng(ByteSource& source, RowSink& sink);

bool LooksLikeJpeg(std::span<const uint8_t> head);
ProbeResult ProbeJpeg(ByteSource& source);
DecodeStatus DecodeJpeg(ByteSource& source, PictureShape at_least, RowSink& sink);

bool LooksLikeGif(std::span<const uint8_t> head);
ProbeResult ProbeGif(ByteSource& source);
DecodeStatus DecodeGif(ByteSource& source, RowSink& sink);

bool LooksLikeTiff(std::span<const uint8_t> head);
ProbeResult ProbeTiff(ByteSource& source);
DecodeStatus DecodeTiff(ByteSource& source, RowSink& sink);

// WebP and HEIC are told by codecs/signatures.h. Their libraries decode
// from memory: the file is read whole for them.
ProbeResult ProbeWebp(ByteSource& source);
DecodeStatus DecodeWebp(ByteSource& source, RowSink& sink);

ProbeResult ProbeHeic(ByteSource& source);
DecodeStatus DecodeHeic(ByteSource& source, RowSink& sink);

}  // namespace psion
