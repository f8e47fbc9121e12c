#include "codecs/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "codecs/black_bits.h"
#include "format/pack_row.h"

namespace psion {

// Speed counts more here than the last few percent of size. The pictures
// are runs of at most three tones, which run-length matching packs about as
// well as a full search, and the filters that help photographs find little
// to do in them.
constexpr int kCompressionLevel = 1;

struct PngWriter::Png {
  png_structp write = nullptr;
  png_infop info = nullptr;
};

namespace {

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* writer = static_cast<PngWriter*>(png_get_error_ptr(png));
  if (writer->error().empty()) writer->SetError(message);
  std::longjmp(png_jmpbuf(png), 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, size_t length) {
  auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
  if (!writer->WriteOut({data, length})) {
    writer->SetError("cannot be written");
    png_error(png, "write failed");
  }
}

void OnFlush(png_structp) {}

png_voidp OnAllocate(png_structp png, png_alloc_size_t bytes) {
  return static_cast<PngMemory*>(png_get_mem_ptr(png))->Allocate(bytes);
}

void OnFree(png_structp png, png_voidp block) {
  static_cast<PngMemory*>(png_get_mem_ptr(png))->Free(block);
}

// libpng reports errors by longjmp. Each call runs in a function of its own
// that holds no object with a destructor, so that the jump skips none.
bool WriteHeader(png_structp png, png_infop info, uint16_t width, uint16_t height, int depth) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kCompressionLevel);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  return true;
}

bool WriteRow(png_structp png, const uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_row(png, row);
  return true;
}

bool WriteEnd(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

PngWriter::PngWriter(ByteSink& out, PngMemory& memory)
    : out_(out), memory_(memory), png_(std::make_unique<Png>()) {}

PngWriter::~PngWriter() {
  if (png_->write != nullptr) png_destroy_write_struct(&png_->write, &png_->info);
}

bool PngWriter::Begin(uint16_t width, uint16_t height, bool three_tones) {
  three_tones_ = three_tones;
  png_->write = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning, &memory_,
                                          OnAllocate, OnFree);
  if (png_->write != nullptr) png_->info = png_create_info_struct(png_->write);
  if (png_->info == nullptr) {
    error_ = "out of memory";
    return false;
  }
  png_set_write_fn(png_->write, this, OnWrite, OnFlush);
  row_.resize(PackedRowBytes(width));
  return WriteHeader(png_->write, png_->info, width, height, three_tones ? 8 : 1);
}

bool PngWriter::Row(std::span<const uint8_t> pixels) {
  if (three_tones_) return WriteRow(png_->write, pixels.data());
  // In 1-bit grayscale a set bit is white.
  const size_t count = PackBlackBits(pixels, row_);
  for (size_t i = 0; i < count; ++i) row_[i] = static_cast<uint8_t>(~row_[i]);
  return WriteRow(png_->write, row_.data());
}

bool PngWriter::End() { return WriteEnd(png_->write); }

}  // namespace psion
