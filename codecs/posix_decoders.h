// The libraries' decoders behind codecs/picture_decoder.h on Linux.
#pragma once

#include <cstdint>
#include <span>

#include "codecs/picture_info.h"
#include "imaging/backdrop.h"
#include "imaging/orientation.h"

namespace psion {

bool LooksLikePng(std::span<const uint8_t> bytes);
ProbeResult ProbePng(std::span<const uint8_t> bytes);
DecodeResult DecodePng(std::span<const uint8_t> bytes, const Backdrop& backdrop);

bool LooksLikeJpeg(std::span<const uint8_t> bytes);
ProbeResult ProbeJpeg(std::span<const uint8_t> bytes);
DecodeResult DecodeJpeg(std::span<const uint8_t> bytes, PictureShape at_least,
                        const Backdrop& backdrop);

bool LooksLikeGif(std::span<const uint8_t> bytes);
ProbeResult ProbeGif(std::span<const uint8_t> bytes);
DecodeResult DecodeGif(std::span<const uint8_t> bytes, const Backdrop& backdrop);

bool LooksLikeTiff(std::span<const uint8_t> bytes);
ProbeResult ProbeTiff(std::span<const uint8_t> bytes);
DecodeResult DecodeTiff(std::span<const uint8_t> bytes, const Backdrop& backdrop);

// WebP and HEIC are told by codecs/signatures.h.
ProbeResult ProbeWebp(std::span<const uint8_t> bytes);
DecodeResult DecodeWebp(std::span<const uint8_t> bytes, const Backdrop& backdrop);

ProbeResult ProbeHeic(std::span<const uint8_t> bytes);
DecodeResult DecodeHeic(std::span<const uint8_t> bytes, const Backdrop& backdrop);

}  // namespace psion
