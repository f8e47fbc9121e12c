// TIFF through libtiff, read from its source as libtiff seeks through it:
// the first directory, through libtiff's RGBA interface, which takes every
// photometric, depth and layout libtiff knows, a band of rows at a time
// into the sink, so that a picture costs one band of its own. Its orientation tag is the
// picture's orientation, numbered as EXIF numbers it, and turned by the
// road; the pixels come as stored. libtiff's messages go to this reading
// alone (no global handler), as pictures are read on several threads.
// libtiff is opened on the first TIFF (posix_library.h).
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "codecs/exif_orientation.h"
#include "codecs/posix_decoders.h"
#include "codecs/posix_library.h"
#include "codecs/source_reader.h"

namespace psion {
namespace {

constexpr uint32_t kBandRows = 64;

// libtiff's calls used here, found in the library when it is first needed.
struct Tiff {
  decltype(&TIFFOpenOptionsAlloc) options_alloc = nullptr;
  decltype(&TIFFOpenOptionsFree) options_free = nullptr;
  decltype(&TIFFOpenOptionsSetErrorHandlerExtR) set_error_handler = nullptr;
  decltype(&TIFFOpenOptionsSetWarningHandlerExtR) set_warning_handler = nullptr;
  decltype(&TIFFClientOpenExt) client_open = nullptr;
  decltype(&TIFFClose) close = nullptr;
  decltype(&TIFFGetField) get_field = nullptr;
  decltype(&TIFFGetFieldDefaulted) get_field_defaulted = nullptr;
  decltype(&TIFFRGBAImageOK) rgba_ok = nullptr;
  decltype(&TIFFRGBAImageBegin) rgba_begin = nullptr;
  decltype(&TIFFRGBAImageGet) rgba_get = nullptr;
  decltype(&TIFFRGBAImageEnd) rgba_end = nullptr;
};

bool FindAll(void* library, Tiff& tiff) {
  return FindFunction(library, "TIFFOpenOptionsAlloc", tiff.options_alloc) &&
         FindFunction(library, "TIFFOpenOptionsFree", tiff.options_free) &&
         FindFunction(library, "TIFFOpenOptionsSetErrorHandlerExtR", tiff.set_error_handler) &&
         FindFunction(library, "TIFFOpenOptionsSetWarningHandlerExtR", tiff.set_warning_handler) &&
         FindFunction(library, "TIFFClientOpenExt", tiff.client_open) &&
         FindFunction(library, "TIFFClose", tiff.close) &&
         FindFunction(library, "TIFFGetField", tiff.get_field) &&
         FindFunction(library, "TIFFGetFieldDefaulted", tiff.get_field_defaulted) &&
         FindFunction(library, "TIFFRGBAImageOK", tiff.rgba_ok) &&
         FindFunction(library, "TIFFRGBAImageBegin", tiff.rgba_begin) &&
         FindFunction(library, "TIFFRGBAImageGet", tiff.rgba_get) &&
         FindFunction(library, "TIFFRGBAImageEnd", tiff.rgba_end);
}

const Tiff* OpenTiff() { return OpenOnce<Tiff, FindAll>("libtiff.so.6"); }

constexpr char kNoLibtiff[] =
    "a TIFF picture, and libtiff is not installed to read it (Debian's libtiff6)";

struct Memory {
  explicit Memory(ByteSource& source) : reader(source) {}
  SourceReader reader;
  char error[256] = "";
};

tsize_t ReadMemory(thandle_t handle, tdata_t into, tsize_t count) {
  auto* memory = static_cast<Memory*>(handle);
  if (count <= 0) return 0;
  return static_cast<tsize_t>(
      memory->reader.Read({static_cast<uint8_t*>(into), static_cast<size_t>(count)}));
}

tsize_t WriteNothing(thandle_t, tdata_t, tsize_t) { return 0; }

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
  SourceReader& reader = static_cast<Memory*>(handle)->reader;
  const toff_t base = whence == SEEK_CUR ? reader.at() : whence == SEEK_END ? reader.size() : 0;
  reader.Seek(base + offset);
  return reader.at();
}

int CloseNothing(thandle_t) { return 0; }

toff_t SizeOfMemory(thandle_t handle) { return static_cast<Memory*>(handle)->reader.size(); }

int OnError(TIFF*, void* data, const char*, const char* format, va_list arguments) {
  auto* memory = static_cast<Memory*>(data);
  if (memory->error[0] == '\0')
    std::vsnprintf(memory->error, sizeof memory->error, format, arguments);
  return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The open file and its first directory, closed when it goes.
class TiffFile {
 public:
  TiffFile(const Tiff& library, ByteSource& source) : library_(library), memory_(source) {
    TIFFOpenOptions* options = library.options_alloc();
    library.set_error_handler(options, OnError, &memory_);
    library.set_warning_handler(options, OnWarning, &memory_);
    tiff_ = library.client_open("picture", "rm", &memory_, ReadMemory, WriteNothing, SeekMemory,
                                CloseNothing, SizeOfMemory, nullptr, nullptr, options);
    library.options_free(options);
  }
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;
  ~TiffFile() {
    if (tiff_ != nullptr) library_.close(tiff_);
  }
  const Tiff& library() const { return library_; }
  TIFF* get() const { return tiff_; }
  std::string Fault(const char* otherwise) const {
    return std::string("damaged TIFF: ") + (memory_.error[0] != '\0' ? memory_.error : otherwise);
  }

 private:
  const Tiff& library_;
  Memory memory_;
  TIFF* tiff_ = nullptr;
};

struct Header {
  uint32_t width = 0;
  uint32_t height = 0;
  int orientation = kUpright;
};

bool ReadHeader(const TiffFile& file, Header& header) {
  if (file.get() == nullptr) return false;
  uint16_t orientation = ORIENTATION_TOPLEFT;
  const Tiff& tiff = file.library();
  tiff.get_field(file.get(), TIFFTAG_IMAGEWIDTH, &header.width);
  tiff.get_field(file.get(), TIFFTAG_IMAGELENGTH, &header.height);
  tiff.get_field_defaulted(file.get(), TIFFTAG_ORIENTATION, &orientation);
  header.orientation = orientation >= 1 && orientation <= 8 ? orientation : kUpright;
  return header.width > 0 && header.height > 0;
}

// libtiff's RGBA rows come premultiplied, top row first when asked for
// the file's own orientation (then nothing is flipped).
bool ReadRows(const TiffFile& file, const Header& header, RowSink& sink) {
  const Tiff& tiff = file.library();
  char message[1024] = "";
  TIFFRGBAImage image = {};
  if (tiff.rgba_ok(file.get(), message) == 0 ||
      tiff.rgba_begin(&image, file.get(), 1, message) == 0) {
    return false;
  }
  image.req_orientation = static_cast<uint16_t>(header.orientation);
  sink.Begin({header.width, header.height});
  std::vector<uint32_t> band(size_t{header.width} * std::min(kBandRows, header.height));
  bool read = true;
  for (uint32_t y = 0; read && y < header.height; y += kBandRows) {
    const uint32_t rows = std::min(kBandRows, header.height - y);
    image.row_offset = static_cast<int>(y);
    image.col_offset = 0;
    read = tiff.rgba_get(&image, band.data(), header.width, rows) != 0;
    for (uint32_t row = 0; read && row < rows; ++row) {
      const auto* pixels = reinterpret_cast<const uint8_t*>(&band[size_t{row} * header.width]);
      sink.Row({pixels, size_t{header.width} * 4}, PixelLayout::kPremultipliedRgba);
    }
  }
  tiff.rgba_end(&image);
  return read;
}

}  // namespace

bool LooksLikeTiff(std::span<const uint8_t> head) {
  return head.size() >= 4 && ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
                              (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42));
}

ProbeResult ProbeTiff(ByteSource& source) {
  const Tiff* tiff = OpenTiff();
  if (tiff == nullptr) return {DecodeFault::kUnsupported, kNoLibtiff, {}};
  const TiffFile file(*tiff, source);
  Header header;
  if (!ReadHeader(file, header)) return {DecodeFault::kDamaged, file.Fault("no picture size"), {}};
  return {DecodeFault::kNone,
          "",
          {PictureKind::kTiff, {header.width, header.height}, header.orientation}};
}

DecodeStatus DecodeTiff(ByteSource& source, RowSink& sink) {
  const Tiff* tiff = OpenTiff();
  if (tiff == nullptr) return Faulted(DecodeFault::kUnsupported, kNoLibtiff);
  const TiffFile file(*tiff, source);
  Header header;
  if (!ReadHeader(file, header)) {
    return Faulted(DecodeFault::kDamaged, file.Fault("no picture size"));
  }
  if (!ReadRows(file, header, sink)) {
    return Faulted(DecodeFault::kDamaged, file.Fault("its pixels could not be read"));
  }
  return {};
}

}  // namespace psion
