// The first bytes that tell the kinds whose signature is not a plain
// prefix: a WebP inside a RIFF file, a HEIC inside an ISO media file.
// Shared by both systems' decoders, so that a file is taken alike.
#pragma once

#include <cstdint>
#include <span>

namespace psion {

// "RIFF", a length, "WEBP".
bool LooksLikeWebp(std::span<const uint8_t> bytes);

// An ISO media file's first box, "ftyp", of a HEIF brand that holds HEVC
// pictures (heic, heix, heim, heis, hevc, hevx, hevm, hevs) or the plain
// HEIF brands (mif1, msf1) that phones also write.
bool LooksLikeHeic(std::span<const uint8_t> bytes);

}  // namespace psion
