// GIF through giflib: the first frame on the logical screen, its
// transparent pixels and the screen around it the backdrop's (white unless
// asked otherwise). Later frames are never read. A frame is read a line at a
// time onto the gray picture, so a GIF costs its byte a pixel and no more.
// giflib is opened on the first GIF (posix_library.h).
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "codecs/posix_decoders.h"
#include "codecs/posix_library.h"
#include "imaging/gray_rows.h"

namespace psion {
namespace {

// giflib's calls used here, found in the library when it is first needed.
struct Gif {
  decltype(&DGifOpen) open = nullptr;
  decltype(&DGifCloseFile) close_file = nullptr;
  decltype(&GifErrorString) error_string = nullptr;
  decltype(&DGifGetRecordType) get_record_type = nullptr;
  decltype(&DGifGetImageDesc) get_image_desc = nullptr;
  decltype(&DGifGetLine) get_line = nullptr;
  decltype(&DGifGetExtension) get_extension = nullptr;
  decltype(&DGifGetExtensionNext) get_extension_next = nullptr;
  decltype(&DGifExtensionToGCB) extension_to_gcb = nullptr;
};

bool FindAll(void* library, Gif& gif) {
  return FindFunction(library, "DGifOpen", gif.open) &&
         FindFunction(library, "DGifCloseFile", gif.close_file) &&
         FindFunction(library, "GifErrorString", gif.error_string) &&
         FindFunction(library, "DGifGetRecordType", gif.get_record_type) &&
         FindFunction(library, "DGifGetImageDesc", gif.get_image_desc) &&
         FindFunction(library, "DGifGetLine", gif.get_line) &&
         FindFunction(library, "DGifGetExtension", gif.get_extension) &&
         FindFunction(library, "DGifGetExtensionNext", gif.get_extension_next) &&
         FindFunction(library, "DGifExtensionToGCB", gif.extension_to_gcb);
}

const Gif* OpenGif() { return OpenOnce<Gif, FindAll>("libgif.so.7"); }

constexpr char kNoGiflib[] =
    "a GIF picture, and giflib is not installed to read it (Debian's libgif7)";

struct Source {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

int OnRead(GifFileType* gif, GifByteType* into, int count) {
  auto* source = static_cast<Source*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), source->bytes.size() - source->at);
  std::memcpy(into, source->bytes.data() + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

struct Closer {
  const Gif* library;
  void operator()(GifFileType* gif) const { library->close_file(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, Closer>;

GifFile Open(const Gif& library, Source& source, int& error) {
  return GifFile(library.open(&source, OnRead, &error), Closer{&library});
}

std::string Fault(const Gif& library, int error) {
  const char* text = library.error_string(error);
  return std::string("damaged GIF: ") + (text != nullptr ? text : "unknown error");
}

// The rows of the frame in the order they are stored: an interlaced
// frame gives every 8th row first, then the 4th, 2nd and the rest.
std::vector<size_t> RowOrder(size_t height, bool interlaced) {
  std::vector<size_t> order;
  if (!interlaced) {
    for (size_t y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  constexpr size_t kStart[] = {0, 4, 2, 1};
  constexpr size_t kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (size_t y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  }
  return order;
}

// Reads the first frame's pixels onto `picture`, the screen.
int ReadFrame(const Gif& library, GifFileType* gif, int transparent, const Backdrop& backdrop,
              GrayPicture& picture) {
  if (library.get_image_desc(gif) == GIF_ERROR) return gif->Error;
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (frame.Width <= 0 || frame.Height <= 0) return D_GIF_ERR_WRONG_RECORD;
  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  for (const size_t y : RowOrder(static_cast<size_t>(frame.Height), frame.Interlace)) {
    if (library.get_line(gif, line.data(), frame.Width) == GIF_ERROR) return gif->Error;
    const size_t row = static_cast<size_t>(frame.Top) + y;
    if (row >= picture.height) continue;
    for (size_t x = 0; x < line.size(); ++x) {
      const size_t column = static_cast<size_t>(frame.Left) + x;
      if (column >= picture.width || line[x] == transparent) continue;
      if (map == nullptr || line[x] >= map->ColorCount) {
        picture.pixels[row * picture.width + column] = 0;
        continue;
      }
      const GifColorType& c = map->Colors[line[x]];
      picture.pixels[row * picture.width + column] =
          GrayOver({c.Red, c.Green, c.Blue}, 255, backdrop);
    }
  }
  return D_GIF_SUCCEEDED;
}

// The first frame's transparent index from the graphics control
// extension before it, or NO_TRANSPARENT_COLOR.
int ReadExtension(const Gif& library, GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (library.get_extension(gif, &code, &block) == GIF_ERROR) return gif->Error;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    GraphicsControlBlock control;
    if (library.extension_to_gcb(block[0], block + 1, &control) == GIF_OK)
      transparent = control.TransparentColor;
  }
  while (block != nullptr) {
    if (library.get_extension_next(gif, &block) == GIF_ERROR) return gif->Error;
  }
  return D_GIF_SUCCEEDED;
}

int ReadFirstFrame(const Gif& library, GifFileType* gif, const Backdrop& backdrop,
                   GrayPicture& picture) {
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (library.get_record_type(gif, &type) == GIF_ERROR) return gif->Error;
    if (type == IMAGE_DESC_RECORD_TYPE)
      return ReadFrame(library, gif, transparent, backdrop, picture);
    if (type == TERMINATE_RECORD_TYPE) return D_GIF_ERR_NO_IMAG_DSCR;
    if (type != EXTENSION_RECORD_TYPE) return D_GIF_ERR_WRONG_RECORD;
    const int error = ReadExtension(library, gif, transparent);
    if (error != D_GIF_SUCCEEDED) return error;
  }
}

}  // namespace

bool LooksLikeGif(std::span<const uint8_t> bytes) {
  return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                               std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

ProbeResult ProbeGif(std::span<const uint8_t> bytes) {
  const Gif* library = OpenGif();
  if (library == nullptr) return {DecodeFault::kUnsupported, kNoGiflib, {}};
  Source source{bytes};
  int error = 0;
  const GifFile gif = Open(*library, source, error);
  if (gif == nullptr) return {DecodeFault::kDamaged, Fault(*library, error), {}};
  if (gif->SWidth <= 0 || gif->SHeight <= 0)
    return {DecodeFault::kDamaged, "damaged GIF: no screen size", {}};
  ProbeResult result;
  result.info = {PictureKind::kGif,
                 {static_cast<size_t>(gif->SWidth), static_cast<size_t>(gif->SHeight)},
                 kUpright};
  return result;
}

DecodeResult DecodeGif(std::span<const uint8_t> bytes, const Backdrop& backdrop) {
  const ProbeResult probe = ProbeGif(bytes);
  if (probe.fault != DecodeFault::kNone) return DecodeFailure(probe.fault, probe.detail);
  const Gif& library = *OpenGif();  // the probe found it
  Source source{bytes};
  int error = 0;
  const GifFile gif = Open(library, source, error);
  if (gif == nullptr) return DecodeFailure(DecodeFault::kDamaged, Fault(library, error));
  DecodeResult result;
  result.picture = PlainPicture(probe.info.stored.width, probe.info.stored.height, backdrop.Gray());
  error = ReadFirstFrame(library, gif.get(), backdrop, result.picture);
  if (error != D_GIF_SUCCEEDED) return DecodeFailure(DecodeFault::kDamaged, Fault(library, error));
  return result;
}

}  // namespace psion
