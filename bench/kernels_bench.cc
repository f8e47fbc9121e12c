// Throughput of the per-byte kernels: row packing, the CRC-16 and slicing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "format/crc16.h"
#include "format/crc16_forms.h"
#include "format/pack_row.h"
#include "format/pic_check.h"
#include "format/pic_layout.h"
#include "format/unpack_row.h"
#include "imaging/slice.h"

namespace {

std::vector<uint8_t> RandomBytes(size_t count, bool two_tone) {
  std::mt19937 random(1);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) {
    byte = two_tone ? ((random() & 1) ? 0xFF : 0x00) : static_cast<uint8_t>(random());
  }
  return bytes;
}

// One row of the given width at a time, as the converter packs them.
void BM_PackRow(benchmark::State& state) {
  const size_t width = static_cast<size_t>(state.range(0));
  const size_t rows = (size_t{1} << 20) / width + 1;
  const std::vector<uint8_t> pixels = RandomBytes(width * rows, true);
  std::vector<uint8_t> packed(psion::PackedRowBytes(width));
  for (auto _ : state) {
    for (size_t row = 0; row < rows; ++row) {
      psion::PackRow(std::span(pixels).subspan(row * width, width), packed);
      benchmark::DoNotOptimize(packed.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * width * rows));
}
BENCHMARK(BM_PackRow)->Arg(10)->Arg(256)->Arg(480)->Arg(32767);

void BM_Crc16Update(benchmark::State& state) {
  const std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(state.range(0)), false);
  uint16_t crc = 0;
  for (auto _ : state) {
    crc = psion::Crc16Update(bytes, crc);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Crc16Update)->Arg(2)->Arg(32)->Arg(60)->Arg(8192)->Arg(1 << 20);

// The table form alone, as on processors without carry-less multiplication.
void BM_Crc16UpdateTable(benchmark::State& state) {
  const std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(state.range(0)), false);
  uint16_t crc = 0;
  for (auto _ : state) {
    crc = psion::Crc16UpdateTable(bytes, crc);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Crc16UpdateTable)->Arg(8192);

// Two planes into three tones, a row at a time, as the reader draws them.
void BM_MergePlanes(benchmark::State& state) {
  const size_t width = static_cast<size_t>(state.range(0));
  const std::vector<uint8_t> black = RandomBytes(psion::PackedRowBytes(width), false);
  const std::vector<uint8_t> gray = RandomBytes(psion::PackedRowBytes(width), false);
  std::vector<uint8_t> pixels(width);
  for (auto _ : state) {
    psion::MergePlanes(black, gray, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * black.size()));
}
BENCHMARK(BM_MergePlanes)->Arg(256)->Arg(480);

// The reader's check of a file in memory: descriptors, placement, CRCs.
void BM_CheckPicFile(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(0));
  constexpr size_t kSize = 256 / 8 * 256;
  std::vector<uint8_t> file;
  const auto header = psion::EncodeHeader({static_cast<uint16_t>(count)});
  file.insert(file.end(), header.begin(), header.end());
  const std::vector<uint8_t> data = RandomBytes(kSize, false);
  for (size_t k = 0; k < count; ++k) {
    const auto offset = psion::DescriptorOffset(
        static_cast<int64_t>(count), static_cast<int64_t>(k) + 1, static_cast<int64_t>(k * kSize));
    const auto descriptor = psion::EncodeDescriptor(
        {psion::Crc16Update(data, 0), 256, 256, kSize, static_cast<int32_t>(offset)});
    file.insert(file.end(), descriptor.begin(), descriptor.end());
  }
  for (size_t k = 0; k < count; ++k) file.insert(file.end(), data.begin(), data.end());
  for (auto _ : state) {
    psion::MemorySource source(file);
    const psion::PicCheck check = psion::CheckPicFile(source);
    benchmark::DoNotOptimize(check.bitmaps.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_CheckPicFile)->Arg(4096);

void BM_SlicePixels(benchmark::State& state) {
  const std::vector<uint8_t> pixels = RandomBytes(static_cast<size_t>(state.range(0)), false);
  std::vector<uint8_t> black(pixels.size());
  std::vector<uint8_t> gray(pixels.size());
  for (auto _ : state) {
    psion::SlicePixels(pixels, {85, 170}, black, gray);
    benchmark::DoNotOptimize(black.data());
    benchmark::DoNotOptimize(gray.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}
BENCHMARK(BM_SlicePixels)->Arg(4096)->Arg(256 * 1024);

}  // namespace

BENCHMARK_MAIN();
