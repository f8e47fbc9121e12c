#include "codecs/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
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
bool WriteHeader(png_structp png, png_infop info, uint32_t width, uint32_t height, int depth,
                 int color_type = PNG_COLOR_TYPE_GRAY, const png_color* palette = nullptr,
                 int palette_size = 0) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, depth, color_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette != nullptr) png_set_PLTE(png, info, palette, palette_size);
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

bool PngWriter::Start() {
  png_->write = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning, &memory_,
                                          OnAllocate, OnFree);
  if (png_->write != nullptr) png_->info = png_create_info_struct(png_->write);
  if (png_->info == nullptr) {
    error_ = "out of memory";
    return false;
  }
  png_set_write_fn(png_->write, this, OnWrite, OnFlush);
  return true;
}

// Gray and palette pictures keep their own bits; one with a mask takes an
// alpha channel, which PNG has only at 8 bits, so its gray is scaled to 8
// bits and its palette's colours written out.
bool PngWriter::BeginDepth(const PictureDepth& layout) {
  layout_ = layout;
  if (!Start()) return false;
  using Kind = PictureDepth::Kind;
  if (layout.kind == Kind::kPalette && !layout.alpha) {
    std::vector<png_color> palette;
    for (const auto& c : layout.palette) palette.push_back({c[0], c[1], c[2]});
    row_.resize((size_t{layout.width} * layout.bits + 7) / 8);
    return WriteHeader(png_->write, png_->info, layout.width, layout.height,
                       static_cast<int>(layout.bits), PNG_COLOR_TYPE_PALETTE, palette.data(),
                       static_cast<int>(palette.size()));
  }
  if (layout.kind == Kind::kGray) {
    const int depth = layout.alpha ? 8 : static_cast<int>(layout.bits);
    row_.resize((size_t{layout.width} * static_cast<size_t>(depth) + 7) / 8 * 2);
    return WriteHeader(png_->write, png_->info, layout.width, layout.height, depth,
                       layout.alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY);
  }
  row_.resize(size_t{layout.width} * 4);
  return WriteHeader(png_->write, png_->info, layout.width, layout.height, 8,
                     layout.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
}

bool PngWriter::LayoutRow(std::span<const uint8_t> pixels) {
  const PictureDepth& l = *layout_;
  const size_t step = l.PixelBytes();
  const size_t count = pixels.size() / step;
  using Kind = PictureDepth::Kind;
  if (!l.alpha && l.bits == 8) return WriteRow(png_->write, pixels.data());
  if (!l.alpha) {
    // Packed from the high bits down, as PNG packs.
    std::fill(row_.begin(), row_.end(), 0);
    for (size_t x = 0; x < count; ++x) {
      const size_t bit = x * l.bits;
      row_[bit / 8] |= static_cast<uint8_t>(pixels[x] << (8 - l.bits - bit % 8));
    }
    return WriteRow(png_->write, row_.data());
  }
  size_t out = 0;
  const unsigned most = (1u << l.bits) - 1;
  for (size_t x = 0; x < count; ++x) {
    const uint8_t* pixel = &pixels[x * step];
    if (l.kind == Kind::kGray) {
      row_[out++] = static_cast<uint8_t>((pixel[0] * 255u + most / 2) / most);
    } else {
      const auto& rgb = l.kind == Kind::kPalette
                            ? l.palette[pixel[0]]
                            : std::array<uint8_t, 3>{pixel[0], pixel[1], pixel[2]};
      for (const uint8_t channel : rgb) row_[out++] = channel;
    }
    if (l.alpha) row_[out++] = pixel[step - 1];
  }
  return WriteRow(png_->write, row_.data());
}

bool PngWriter::Begin(uint16_t width, uint16_t height, bool three_tones) {
  three_tones_ = three_tones;
  layout_.reset();
  if (!Start()) return false;
  row_.resize(PackedRowBytes(width));
  return WriteHeader(png_->write, png_->info, width, height, three_tones ? 8 : 1);
}

bool PngWriter::Row(std::span<const uint8_t> pixels) {
  if (layout_) return LayoutRow(pixels);
  if (three_tones_) return WriteRow(png_->write, pixels.data());
  // In 1-bit grayscale a set bit is white.
  const size_t count = PackBlackBits(pixels, row_);
  for (size_t i = 0; i < count; ++i) row_[i] = static_cast<uint8_t>(~row_[i]);
  return WriteRow(png_->write, row_.data());
}

bool PngWriter::End() { return WriteEnd(png_->write); }

}  // namespace psion
