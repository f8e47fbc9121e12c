// GIF through giflib: the first frame on the logical screen, its
// transparent pixels and the screen around it the backdrop's (white unless
// asked otherwise). Later frames are never read.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "codecs/posix_decoders.h"
#include "imaging/gray_rows.h"

namespace psion {
namespace {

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
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, Closer>;

GifFile Open(Source& source, int& error) { return GifFile(DGifOpen(&source, OnRead, &error)); }

std::string Fault(int error) {
  const char* text = GifErrorString(error);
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
int ReadFrame(GifFileType* gif, int transparent, const Backdrop& backdrop, GrayPicture& picture) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return gif->Error;
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (frame.Width <= 0 || frame.Height <= 0) return D_GIF_ERR_WRONG_RECORD;
  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  for (const size_t y : RowOrder(static_cast<size_t>(frame.Height), frame.Interlace)) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return gif->Error;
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
int ReadExtension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return gif->Error;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    GraphicsControlBlock control;
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
      transparent = control.TransparentColor;
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return gif->Error;
  }
  return D_GIF_SUCCEEDED;
}

int ReadFirstFrame(GifFileType* gif, const Backdrop& backdrop, GrayPicture& picture) {
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return gif->Error;
    if (type == IMAGE_DESC_RECORD_TYPE) return ReadFrame(gif, transparent, backdrop, picture);
    if (type == TERMINATE_RECORD_TYPE) return D_GIF_ERR_NO_IMAG_DSCR;
    if (type != EXTENSION_RECORD_TYPE) return D_GIF_ERR_WRONG_RECORD;
    const int error = ReadExtension(gif, transparent);
    if (error != D_GIF_SUCCEEDED) return error;
  }
}

}  // namespace

bool LooksLikeGif(std::span<const uint8_t> bytes) {
  return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                               std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

ProbeResult ProbeGif(std::span<const uint8_t> bytes) {
  Source source{bytes};
  int error = 0;
  const GifFile gif = Open(source, error);
  if (gif == nullptr) return {DecodeFault::kDamaged, Fault(error), {}};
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
  Source source{bytes};
  int error = 0;
  const GifFile gif = Open(source, error);
  if (gif == nullptr) return DecodeFailure(DecodeFault::kDamaged, Fault(error));
  DecodeResult result;
  result.picture = PlainPicture(probe.info.stored.width, probe.info.stored.height, backdrop.Gray());
  error = ReadFirstFrame(gif.get(), backdrop, result.picture);
  if (error != D_GIF_SUCCEEDED) return DecodeFailure(DecodeFault::kDamaged, Fault(error));
  return result;
}

}  // namespace psion
