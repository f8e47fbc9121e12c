// The two forms of Crc16Update, which picks one by the data's length and the
// processor. Both give the same values for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace psion {

// Folding needs at least four 16-byte blocks.
inline constexpr size_t kFoldingMinimum = 64;

// One table look-up per byte, sixteen bytes at a time (slicing by 16).
uint16_t Crc16UpdateTable(std::span<const uint8_t> data, uint16_t crc);

// True when this processor has carry-less multiplication (x86 PCLMULQDQ).
bool Crc16FoldingAvailable();

// Folds 16-byte blocks with carry-less multiplication, 64 bytes a round.
// REQUIRES: Crc16FoldingAvailable() and data.size() >= kFoldingMinimum.
uint16_t Crc16UpdateFolded(std::span<const uint8_t> data, uint16_t crc);

// The wide form pays from a few of its rounds on.
inline constexpr size_t kWideFoldingMinimum = 256;

// True when this processor multiplies two pairs of blocks at once (x86
// VPCLMULQDQ with AVX2).
bool Crc16WideFoldingAvailable();

// Folds pairs of 16-byte blocks in 32-byte registers, 128 bytes a round.
// REQUIRES: Crc16WideFoldingAvailable() and data.size() >= kWideFoldingMinimum.
uint16_t Crc16UpdateFoldedWide(std::span<const uint8_t> data, uint16_t crc);

// The widest form pays from a few of its rounds on.
inline constexpr size_t kWidestFoldingMinimum = 1024;

// True when this processor multiplies four pairs of blocks at once (x86
// VPCLMULQDQ with AVX-512).
bool Crc16WidestFoldingAvailable();

// Folds quadruples of 16-byte blocks in 64-byte registers, 256 bytes a round.
// REQUIRES: Crc16WidestFoldingAvailable() and data.size() >= kWidestFoldingMinimum.
uint16_t Crc16UpdateFoldedWidest(std::span<const uint8_t> data, uint16_t crc);

}  // namespace psion
