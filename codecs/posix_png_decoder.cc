// PNG through libpng, read from its source as it is decoded: rows are read
// one at a time and given to the sink, so that a picture costs one row of
// its own. An interlaced one needs the whole picture by nature: each of its
// seven passes is a small picture of its own, read row by row without
// libpng's interlace handling (which would hold the whole picture at its
// own depth), each pass row laid by the sink (a byte a pixel of gray) and
// its pixels put at their places; the rows are given when the last pass
// is in. A laid pixel is a pixel's own, so the bytes are those of the
// picture read whole. libpng is opened on the first PNG
// (posix_library.h), and only a libpng of the header's own version (1.6)
// is taken: its structs are made for the version they were asked by.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "codecs/exif_orientation.h"
#include "codecs/exif_segments.h"
#include "codecs/posix_decoders.h"
#include "codecs/posix_library.h"
#include "codecs/source_reader.h"

namespace psion {
namespace {

// libpng's calls used here, found in the library when it is first needed.
struct Png {
  decltype(&png_access_version_number) access_version_number = nullptr;
  decltype(&png_create_read_struct) create_read_struct = nullptr;
  decltype(&png_create_info_struct) create_info_struct = nullptr;
  decltype(&png_destroy_read_struct) destroy_read_struct = nullptr;
  decltype(&png_set_longjmp_fn) set_longjmp_fn = nullptr;
  decltype(&png_get_error_ptr) get_error_ptr = nullptr;
  decltype(&png_get_io_ptr) get_io_ptr = nullptr;
  decltype(&png_error) error = nullptr;
  decltype(&png_set_read_fn) set_read_fn = nullptr;
  decltype(&png_set_user_limits) set_user_limits = nullptr;
  decltype(&png_read_info) read_info = nullptr;
  decltype(&png_get_interlace_type) get_interlace_type = nullptr;
  decltype(&png_set_expand) set_expand = nullptr;
  decltype(&png_set_scale_16) set_scale_16 = nullptr;
  decltype(&png_read_update_info) read_update_info = nullptr;
  decltype(&png_get_channels) get_channels = nullptr;
  decltype(&png_get_image_width) get_image_width = nullptr;
  decltype(&png_get_image_height) get_image_height = nullptr;
  decltype(&png_get_rowbytes) get_rowbytes = nullptr;
  decltype(&png_read_row) read_row = nullptr;
};

bool FindSetUp(void* library, Png& png) {
  return FindFunction(library, "png_access_version_number", png.access_version_number) &&
         png.access_version_number() / 100 == PNG_LIBPNG_VER / 100 &&
         FindFunction(library, "png_create_read_struct", png.create_read_struct) &&
         FindFunction(library, "png_create_info_struct", png.create_info_struct) &&
         FindFunction(library, "png_destroy_read_struct", png.destroy_read_struct) &&
         FindFunction(library, "png_set_longjmp_fn", png.set_longjmp_fn) &&
         FindFunction(library, "png_get_error_ptr", png.get_error_ptr) &&
         FindFunction(library, "png_get_io_ptr", png.get_io_ptr) &&
         FindFunction(library, "png_error", png.error) &&
         FindFunction(library, "png_set_read_fn", png.set_read_fn) &&
         FindFunction(library, "png_set_user_limits", png.set_user_limits);
}

bool FindAll(void* library, Png& png) {
  return FindSetUp(library, png) && FindFunction(library, "png_read_info", png.read_info) &&
         FindFunction(library, "png_get_interlace_type", png.get_interlace_type) &&
         FindFunction(library, "png_set_expand", png.set_expand) &&
         FindFunction(library, "png_set_scale_16", png.set_scale_16) &&
         FindFunction(library, "png_read_update_info", png.read_update_info) &&
         FindFunction(library, "png_get_channels", png.get_channels) &&
         FindFunction(library, "png_get_image_width", png.get_image_width) &&
         FindFunction(library, "png_get_image_height", png.get_image_height) &&
         FindFunction(library, "png_get_rowbytes", png.get_rowbytes) &&
         FindFunction(library, "png_read_row", png.read_row);
}

const Png* OpenPng() { return OpenOnce<Png, FindAll>("libpng16.so.16"); }

constexpr char kNoLibpng[] =
    "a PNG picture, and libpng 1.6 is not installed to read it (Debian's libpng16-16)";

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The reader's state; it lives in the caller, outside the setjmp.
struct Reading {
  Reading(const Png* library, ByteSource& source, RowSink& to)
      : png(library), reader(source), sink(to) {}
  const Png* png;
  SourceReader reader;
  RowSink& sink;
  char message[160] = "";
  PictureShape shape;
  std::vector<uint8_t> row;   // one row at 8 bits a channel
  std::vector<uint8_t> laid;  // one pass row laid, interlaced
  std::vector<uint8_t> held;  // the laid picture, interlaced
};

// png_jmpbuf, as the header spells it.
jmp_buf& JumpOf(const Png& library, png_structp png) {
  return *library.set_longjmp_fn(png, longjmp, sizeof(jmp_buf));
}

// libpng's callbacks run only once the library is open.
void OnError(png_structp png, png_const_charp message) {
  const Png& library = *OpenPng();
  auto* reading = static_cast<Reading*>(library.get_error_ptr(png));
  std::strncpy(reading->message, message, sizeof reading->message - 1);
  longjmp(JumpOf(library, png), 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep into, size_t count) {
  const Png& library = *OpenPng();
  auto* reading = static_cast<Reading*>(library.get_io_ptr(png));
  if (reading->reader.Read({into, count}) < count) {
    library.error(png,
                  reading->reader.failed() ? "the PNG could not be read" : "the PNG is cut short");
  }
}

PixelLayout LayoutOf(int channels) {
  switch (channels) {
    case 2:
      return PixelLayout::kGrayAlpha;
    case 3:
      return PixelLayout::kRgb;
    case 4:
      return PixelLayout::kRgba;
    default:
      return PixelLayout::kGray;
  }
}

// Sets the transforms that give 8-bit gray, gray and alpha, RGB or RGBA.
void AskForEightBits(const Png& library, png_structp png, png_infop info) {
  library.set_expand(png);  // palettes to RGB, low bit depths to 8, tRNS to alpha
  library.set_scale_16(png);
  library.read_update_info(png, info);
}

// Rows of a picture stored without interlacing.
void ReadPlainRows(png_structp png, PixelLayout layout, Reading& reading) {
  for (size_t y = 0; y < reading.shape.height; ++y) {
    reading.png->read_row(png, reading.row.data(), nullptr);
    reading.sink.Row(reading.row, layout);
  }
}

// The seven Adam7 passes, each row laid and its pixels put at their places
// in the held picture. libpng skips a pass of no rows or no columns, and
// so does this.
void ReadPasses(png_structp png, PixelLayout layout, Reading& reading) {
  const size_t width = reading.shape.width;
  const size_t height = reading.shape.height;
  const size_t bytes = reading.sink.LaidBytes();
  reading.laid.resize(width * bytes);
  reading.held.resize(width * height * bytes);
  for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
    const size_t columns = PNG_PASS_COLS(width, pass);
    const size_t rows = PNG_PASS_ROWS(height, pass);
    if (columns == 0 || rows == 0) continue;
    const std::span<uint8_t> laid{reading.laid.data(), columns * bytes};
    const size_t first = PNG_PASS_START_COL(pass);
    const size_t step = PNG_PASS_COL_OFFSET(pass);
    for (size_t row = 0; row < rows; ++row) {
      reading.png->read_row(png, reading.row.data(), nullptr);
      reading.sink.Lay({reading.row.data(), columns * LayoutBytes(layout)}, layout, laid);
      uint8_t* into = reading.held.data() + PNG_ROW_FROM_PASS_ROW(row, pass) * width * bytes;
      for (size_t column = 0; column < columns; ++column) {
        std::memcpy(into + (first + column * step) * bytes, &laid[column * bytes], bytes);
      }
    }
  }
}

void ReadRows(png_structp png, png_infop info, Reading& reading) {
  const Png& library = *reading.png;
  const bool interlaced = library.get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
  AskForEightBits(library, png, info);
  const PixelLayout layout = LayoutOf(library.get_channels(png, info));
  reading.shape = {library.get_image_width(png, info), library.get_image_height(png, info)};
  // A full row's room: a pass row is never wider.
  reading.row.resize(library.get_rowbytes(png, info));
  reading.sink.Begin(reading.shape);
  if (interlaced) {
    ReadPasses(png, layout, reading);
  } else {
    ReadPlainRows(png, layout, reading);
  }
}

// Only libpng's own calls run under the setjmp; everything that must be
// freed lives in `reading`, whose owner frees it however this ends.
bool Decode(Reading& reading) {
  const Png& library = *reading.png;
  png_structp png = library.create_read_struct(PNG_LIBPNG_VER_STRING, &reading, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = library.create_info_struct(png);
  if (info == nullptr || setjmp(JumpOf(library, png)) != 0) {
    library.destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  library.set_read_fn(png, &reading, OnRead);
  // Pictures are checked against their size before this; libpng's own
  // limit of a million columns would only refuse wide ones again.
  library.set_user_limits(png, 0x7fffffff, 0x7fffffff);
  library.read_info(png, info);
  ReadRows(png, info, reading);
  library.destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool LooksLikePng(std::span<const uint8_t> head) {
  return head.size() >= sizeof kSignature &&
         std::memcmp(head.data(), kSignature, sizeof kSignature) == 0;
}

// The header read by hand: the size from IHDR, the orientation from an
// eXIf chunk before the pixels.
ProbeResult ProbePng(ByteSource& source) {
  constexpr size_t kIhdrEnd = 8 + 8 + 13;
  uint8_t header[kIhdrEnd];
  if (source.Size() < kIhdrEnd || !source.ReadAt(0, header) ||
      std::memcmp(&header[12], "IHDR", 4) != 0) {
    return {DecodeFault::kDamaged, "the PNG header is cut or broken", {}};
  }
  ProbeResult result;
  result.info = {PictureKind::kPng, {BigEndian32(&header[16]), BigEndian32(&header[20])}, kUpright};
  if (result.info.stored.width == 0 || result.info.stored.height == 0) {
    return {DecodeFault::kDamaged, "the PNG header gives no size", {}};
  }
  result.info.orientation = ExifOrientation(PngExif(source));
  return result;
}

DecodeStatus DecodePng(ByteSource& source, RowSink& sink) {
  const Png* png = OpenPng();
  if (png == nullptr) return Faulted(DecodeFault::kUnsupported, kNoLibpng);
  Reading reading(png, source, sink);
  if (!Decode(reading)) {
    return Faulted(DecodeFault::kDamaged, std::string("damaged PNG: ") + reading.message);
  }
  // An interlaced picture's rows, once the last pass is in.
  const size_t row_bytes = reading.shape.width * sink.LaidBytes();
  for (size_t y = 0; !reading.held.empty() && y < reading.shape.height; ++y) {
    sink.LaidRow({reading.held.data() + y * row_bytes, row_bytes});
  }
  return {};
}

}  // namespace psion
