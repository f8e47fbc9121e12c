// Throughput of the per-byte kernels: row packing, the CRC-16 and slicing;
// and the scaling filter, the whole picture at once beside the row scaler,
// in time and in the heap each holds at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <span>
#include <vector>

#include "format/crc16.h"
#include "format/crc16_forms.h"
#include "format/pack_row.h"
#include "format/pic_check.h"
#include "format/pic_layout.h"
#include "format/unpack_row.h"
#include "imaging/row_scaler.h"
#include "imaging/slice.h"

// The heap in use and its peak, counted at every allocation of this
// program: operator new's (the pictures, the row scaler) and stb's own.
namespace heap {

std::atomic<size_t> in_use{0};
std::atomic<size_t> peak{0};
constexpr size_t kHeader = alignof(std::max_align_t);

void* Take(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<size_t*>(block) = size;
  const size_t now = in_use.fetch_add(size, std::memory_order_relaxed) + size;
  size_t high = peak.load(std::memory_order_relaxed);
  while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
  }
  return block + kHeader;
}

void Give(void* pointer) {
  if (pointer == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
  in_use.fetch_sub(*reinterpret_cast<size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

// The peak from now on is counted from what is in use now.
size_t Mark() {
  const size_t now = in_use.load(std::memory_order_relaxed);
  peak.store(now, std::memory_order_relaxed);
  return now;
}

}  // namespace heap

void* operator new(size_t size) {
  void* block = heap::Take(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void operator delete(void* pointer) noexcept { heap::Give(pointer); }
void operator delete(void* pointer, size_t /*size*/) noexcept { heap::Give(pointer); }

// stb's whole-picture resize, as the road called it before the row scaler.
#define STBIR_MALLOC(size, context) ((void)(context), heap::Take(size))
#define STBIR_FREE(pointer, context) ((void)(context), heap::Give(pointer))
#include "imaging/stb_resize.h"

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

// A source picture's rows, a few random ones in turn: a picture of any size
// without holding it, as a decoder gives it.
struct SourceRows {
  SourceRows(size_t width, size_t height, size_t channels) : width(width), height(height) {
    for (unsigned k = 0; k < 16; ++k) rows.push_back(RandomBytes(width * channels, false));
    for (size_t k = 0; k < rows.size(); ++k)
      std::rotate(rows[k].begin(), rows[k].begin() + k, rows[k].end());
  }
  std::span<const uint8_t> Row(size_t y) const { return rows[y % rows.size()]; }
  size_t width;
  size_t height;
  std::vector<std::vector<uint8_t>> rows;
};

struct ScaleArgs {
  SourceRows source;
  psion::ScalePlan plan;
  int channels;
};

// Arguments: the source's width and height, the scaled width and height,
// the channels.
ScaleArgs ScaleArgsOf(const benchmark::State& state) {
  const auto side = [&state](int k) { return static_cast<size_t>(state.range(k)); };
  const psion::PictureShape scaled{side(2), side(3)};
  return {SourceRows(side(0), side(1), side(4)),
          {scaled, 0, 0, scaled},
          static_cast<int>(state.range(4))};
}

void ReportHeap(benchmark::State& state, size_t from) {
  state.counters["peak_MiB"] =
      static_cast<double>(heap::peak.load() - from) / static_cast<double>(1 << 20);
}

// The whole source held (it counts in the peak), scaled at once.
void BM_ScaleWholePicture(benchmark::State& state) {
  const ScaleArgs args = ScaleArgsOf(state);
  const size_t channels = static_cast<size_t>(args.channels);
  const size_t row_bytes = args.source.width * channels;
  const size_t from = heap::Mark();
  std::vector<uint8_t> picture(row_bytes * args.source.height);
  for (size_t y = 0; y < args.source.height; ++y) {
    std::copy_n(args.source.Row(y).begin(), row_bytes, picture.begin() + y * row_bytes);
  }
  const psion::PictureShape to = args.plan.scaled;
  for (auto _ : state) {
    std::vector<uint8_t> scaled(to.width * to.height * channels);
    stbir_resize_uint8_generic(picture.data(), static_cast<int>(args.source.width),
                               static_cast<int>(args.source.height), static_cast<int>(row_bytes),
                               scaled.data(), static_cast<int>(to.width),
                               static_cast<int>(to.height), static_cast<int>(to.width * channels),
                               args.channels, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                               STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, nullptr);
    benchmark::DoNotOptimize(scaled.data());
  }
  ReportHeap(state, from);
}

// The same source a row at a time through the row scaler.
void BM_ScaleByRows(benchmark::State& state) {
  const ScaleArgs args = ScaleArgsOf(state);
  const size_t from = heap::Mark();
  for (auto _ : state) {
    psion::RowScaler scaler(args.plan, args.channels);
    scaler.Begin({args.source.width, args.source.height});
    for (size_t y = 0; y < args.source.height; ++y) scaler.Row(args.source.Row(y));
    const std::vector<uint8_t> scaled = scaler.Take();
    benchmark::DoNotOptimize(scaled.data());
  }
  ReportHeap(state, from);
}

void ScaleCases(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({10000, 10000, 480, 480, 1})
      ->Args({8000, 6000, 213, 160, 1})
      ->Args({8000, 6000, 213, 160, 3})
      ->Args({500, 375, 213, 160, 1})
      ->Args({40, 30, 480, 360, 1})
      ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ScaleWholePicture)->Apply(ScaleCases);
BENCHMARK(BM_ScaleByRows)->Apply(ScaleCases);

}  // namespace

BENCHMARK_MAIN();
