// libpng against libspng on the one job inkroad gives a PNG decoder: every
// row of a large RGB picture, in order, turned to gray as it comes. The
// picture is made here (smooth shading with a little noise, zlib's default
// level, as cameras' and editors' PNGs are); both read it from memory.
#include <benchmark/benchmark.h>
#include <png.h>
#include <spng.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "imaging/gray_rows.h"

namespace {

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;

void OnWrite(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> png = [] {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, OnWrite, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t{kWidth} * 3);
    uint32_t noise = 1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        noise = noise * 1103515245 + 12345;
        const int jitter = static_cast<int>(noise >> 28);
        row[3 * x] = static_cast<uint8_t>((x / 32 + jitter) & 255);
        row[3 * x + 1] = static_cast<uint8_t>((y / 24 + jitter) & 255);
        row[3 * x + 2] = static_cast<uint8_t>(((x + y) / 64) & 255);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
  }();
  return png;
}

struct Reading {
  const std::vector<uint8_t>* bytes;
  size_t at = 8;
};

void OnRead(png_structp png, png_bytep into, size_t count) {
  auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
  std::memcpy(into, reading->bytes->data() + reading->at, count);
  reading->at += count;
}

void Libpng(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Picture();
  std::vector<uint8_t> row(size_t{kWidth} * 3);
  std::vector<uint8_t> gray(kWidth);
  for (auto _ : state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reading reading{&bytes};
    png_set_read_fn(png, &reading, OnRead);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    for (int y = 0; y < kHeight; ++y) {
      png_read_row(png, row.data(), nullptr);
      psion::GrayFromRow(row, psion::PixelLayout::kRgb, gray);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(gray.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void Libspng(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Picture();
  std::vector<uint8_t> row(size_t{kWidth} * 3);
  std::vector<uint8_t> gray(kWidth);
  for (auto _ : state) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGB8, SPNG_DECODE_PROGRESSIVE);
    for (int y = 0; y < kHeight; ++y) {
      spng_decode_row(ctx, row.data(), row.size());
      psion::GrayFromRow(row, psion::PixelLayout::kRgb, gray);
    }
    spng_ctx_free(ctx);
    benchmark::DoNotOptimize(gray.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(Libpng)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(Libspng)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
