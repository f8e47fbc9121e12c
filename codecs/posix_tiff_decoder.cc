// TIFF through libtiff, read from memory: the first directory, through
// libtiff's RGBA interface, which takes every photometric, depth and
// layout libtiff knows, a band of rows at a time, so that a picture costs a
// byte a pixel and one band of its own. Its orientation tag is the
// picture's orientation, numbered as EXIF numbers it, and turned by the
// road; the pixels come as stored. libtiff's messages go to this reading
// alone (no global handler), as pictures are read on several threads.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "codecs/exif_orientation.h"
#include "codecs/posix_decoders.h"
#include "imaging/gray_rows.h"

namespace psion {
namespace {

constexpr uint32_t kBandRows = 64;

struct Memory {
  std::span<const uint8_t> bytes;
  toff_t at = 0;
  char error[256] = "";
};

tsize_t ReadMemory(thandle_t handle, tdata_t into, tsize_t count) {
  auto* memory = static_cast<Memory*>(handle);
  const toff_t rest = memory->at < memory->bytes.size() ? memory->bytes.size() - memory->at : 0;
  const auto given = static_cast<toff_t>(std::min<toff_t>(rest, static_cast<toff_t>(count)));
  std::memcpy(into, memory->bytes.data() + memory->at, given);
  memory->at += given;
  return static_cast<tsize_t>(given);
}

tsize_t WriteNothing(thandle_t, tdata_t, tsize_t) { return 0; }

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
  auto* memory = static_cast<Memory*>(handle);
  const toff_t base = whence == SEEK_CUR   ? memory->at
                      : whence == SEEK_END ? memory->bytes.size()
                                           : 0;
  memory->at = base + offset;
  return memory->at;
}

int CloseNothing(thandle_t) { return 0; }

toff_t SizeOfMemory(thandle_t handle) { return static_cast<Memory*>(handle)->bytes.size(); }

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
  explicit TiffFile(std::span<const uint8_t> bytes) {
    memory_.bytes = bytes;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &memory_);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &memory_);
    tiff_ = TIFFClientOpenExt("picture", "rm", &memory_, ReadMemory, WriteNothing, SeekMemory,
                              CloseNothing, SizeOfMemory, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
  }
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;
  ~TiffFile() {
    if (tiff_ != nullptr) TIFFClose(tiff_);
  }
  TIFF* get() const { return tiff_; }
  std::string Fault(const char* otherwise) const {
    return std::string("damaged TIFF: ") + (memory_.error[0] != '\0' ? memory_.error : otherwise);
  }

 private:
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
  TIFFGetField(file.get(), TIFFTAG_IMAGEWIDTH, &header.width);
  TIFFGetField(file.get(), TIFFTAG_IMAGELENGTH, &header.height);
  TIFFGetFieldDefaulted(file.get(), TIFFTAG_ORIENTATION, &orientation);
  header.orientation = orientation >= 1 && orientation <= 8 ? orientation : kUpright;
  return header.width > 0 && header.height > 0;
}

// libtiff's RGBA rows come premultiplied, top row first when asked for
// the file's own orientation (then nothing is flipped).
bool ReadRows(const TiffFile& file, const Header& header, GrayPicture& picture) {
  char message[1024] = "";
  TIFFRGBAImage image = {};
  if (TIFFRGBAImageOK(file.get(), message) == 0 ||
      TIFFRGBAImageBegin(&image, file.get(), 1, message) == 0) {
    return false;
  }
  image.req_orientation = static_cast<uint16_t>(header.orientation);
  std::vector<uint32_t> band(size_t{header.width} * std::min(kBandRows, header.height));
  bool read = true;
  for (uint32_t y = 0; read && y < header.height; y += kBandRows) {
    const uint32_t rows = std::min(kBandRows, header.height - y);
    image.row_offset = static_cast<int>(y);
    image.col_offset = 0;
    read = TIFFRGBAImageGet(&image, band.data(), header.width, rows) != 0;
    for (uint32_t row = 0; read && row < rows; ++row) {
      const auto* pixels = reinterpret_cast<const uint8_t*>(&band[size_t{row} * header.width]);
      GrayFromRow({pixels, size_t{header.width} * 4}, PixelLayout::kPremultipliedRgba,
                  {picture.pixels.data() + size_t{y + row} * header.width, header.width});
    }
  }
  TIFFRGBAImageEnd(&image);
  return read;
}

}  // namespace

bool LooksLikeTiff(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 &&
         ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
          (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42));
}

ProbeResult ProbeTiff(std::span<const uint8_t> bytes) {
  const TiffFile file(bytes);
  Header header;
  if (!ReadHeader(file, header)) return {DecodeFault::kDamaged, file.Fault("no picture size"), {}};
  return {DecodeFault::kNone,
          "",
          {PictureKind::kTiff, {header.width, header.height}, header.orientation}};
}

DecodeResult DecodeTiff(std::span<const uint8_t> bytes) {
  const TiffFile file(bytes);
  Header header;
  if (!ReadHeader(file, header)) {
    return DecodeFailure(DecodeFault::kDamaged, file.Fault("no picture size"));
  }
  DecodeResult result;
  result.picture = WhitePicture(header.width, header.height);
  if (!ReadRows(file, header, result.picture)) {
    return DecodeFailure(DecodeFault::kDamaged, file.Fault("its pixels could not be read"));
  }
  return result;
}

}  // namespace psion
