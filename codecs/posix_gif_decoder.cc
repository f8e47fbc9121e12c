// GIF through giflib, read from its source as it is decoded: the first
// frame on the logical screen, its transparent pixels and the screen
// around it clear, for the sink to lay on its backdrop. Later frames are
// never read. A frame is read a line at a time, each screen row given to
// the sink as RGBA; an interlaced frame, stored out of order, needs the
// whole frame by nature, and holds it as its palette's indices, a byte a
// pixel.
// giflib is opened on the first GIF (posix_library.h).
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "codecs/posix_decoders.h"
#include "codecs/posix_library.h"
#include "codecs/source_reader.h"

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

int OnRead(GifFileType* gif, GifByteType* into, int count) {
  auto* reader = static_cast<SourceReader*>(gif->UserData);
  return static_cast<int>(reader->Read({into, static_cast<size_t>(count)}));
}

struct Closer {
  const Gif* library;
  void operator()(GifFileType* gif) const { library->close_file(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, Closer>;

GifFile Open(const Gif& library, SourceReader& reader, int& error) {
  return GifFile(library.open(&reader, OnRead, &error), Closer{&library});
}

std::string Fault(const Gif& library, int error) {
  const char* text = library.error_string(error);
  return std::string("damaged GIF: ") + (text != nullptr ? text : "unknown error");
}

// The first frame put on its screen, row by row into the sink: a screen
// row as RGBA, clear where the frame does not cover it or is transparent.
class Screen {
 public:
  Screen(const GifFileType& gif, int transparent, RowSink& sink)
      : frame_(gif.Image),
        map_(gif.Image.ColorMap != nullptr ? gif.Image.ColorMap : gif.SColorMap),
        transparent_(transparent),
        sink_(sink),
        width_(static_cast<size_t>(gif.SWidth)),
        height_(static_cast<size_t>(gif.SHeight)),
        row_(width_ * 4) {
    sink.Begin({width_, height_});
  }
  // Clear rows down to the frame's top, or to the screen's end.
  void ClearTo(size_t y) {
    std::fill(row_.begin(), row_.end(), uint8_t{0});
    for (; given_ < std::min(y, height_); ++given_) sink_.Row(row_, PixelLayout::kRgba);
  }
  // The frame's next row, as its indices.
  void FrameRow(std::span<const GifPixelType> line) {
    if (given_ >= height_) return;
    std::fill(row_.begin(), row_.end(), uint8_t{0});
    for (size_t x = 0; x < line.size(); ++x) {
      const size_t column = static_cast<size_t>(frame_.Left) + x;
      if (column >= width_ || line[x] == transparent_) continue;
      uint8_t* pixel = &row_[column * 4];
      pixel[3] = 255;
      if (map_ == nullptr || line[x] >= map_->ColorCount) continue;  // black
      const GifColorType& c = map_->Colors[line[x]];
      pixel[0] = c.Red;
      pixel[1] = c.Green;
      pixel[2] = c.Blue;
    }
    sink_.Row(row_, PixelLayout::kRgba);
    ++given_;
  }

 private:
  const GifImageDesc& frame_;
  const ColorMapObject* map_;
  int transparent_;
  RowSink& sink_;
  size_t width_;
  size_t height_;
  std::vector<uint8_t> row_;
  size_t given_ = 0;
};

// The rows of an interlaced frame in the order they are stored: every 8th
// row first, then the 4th, 2nd and the rest.
std::vector<size_t> InterlacedOrder(size_t height) {
  std::vector<size_t> order;
  constexpr size_t kStart[] = {0, 4, 2, 1};
  constexpr size_t kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (size_t y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  }
  return order;
}

// Why giflib failed. It does not always say: a failure it leaves without
// a reason must not pass for success.
int FailureOf(const GifFileType& gif) {
  return gif.Error != D_GIF_SUCCEEDED ? gif.Error : D_GIF_ERR_READ_FAILED;
}

// The part of the first frame that lies on the screen, from its top left.
PictureShape OnScreen(const GifFileType& gif) {
  const auto Seen = [](int from, int length, int screen) -> size_t {
    return from >= screen ? 0 : static_cast<size_t>(std::min(length, screen - from));
  };
  const GifImageDesc& frame = gif.Image;
  return {Seen(frame.Left, frame.Width, gif.SWidth), Seen(frame.Top, frame.Height, gif.SHeight)};
}

// Reads the first frame's pixels into the sink.
int ReadFrame(const Gif& library, GifFileType* gif, int transparent, RowSink& sink) {
  if (library.get_image_desc(gif) == GIF_ERROR) return FailureOf(*gif);
  const GifImageDesc& frame = gif->Image;
  if (frame.Width <= 0 || frame.Height <= 0) return D_GIF_ERR_WRONG_RECORD;
  const auto width = static_cast<size_t>(frame.Width);
  const auto height = static_cast<size_t>(frame.Height);
  Screen screen(*gif, transparent, sink);
  screen.ClearTo(static_cast<size_t>(frame.Top));
  std::vector<GifPixelType> lines(width);
  if (frame.Interlace) {
    // Held whole, but only what lies on the screen, whose size the limits
    // weighed: a frame may claim to be far larger than its screen.
    const PictureShape seen = OnScreen(*gif);
    std::vector<GifPixelType> held(seen.width * seen.height);
    for (const size_t y : InterlacedOrder(height)) {
      if (library.get_line(gif, lines.data(), frame.Width) == GIF_ERROR) return FailureOf(*gif);
      if (y < seen.height) std::copy_n(lines.begin(), seen.width, held.data() + y * seen.width);
    }
    for (size_t y = 0; y < seen.height; ++y)
      screen.FrameRow({held.data() + y * seen.width, seen.width});
  } else {
    for (size_t y = 0; y < height; ++y) {
      if (library.get_line(gif, lines.data(), frame.Width) == GIF_ERROR) return FailureOf(*gif);
      screen.FrameRow(lines);
    }
  }
  screen.ClearTo(SIZE_MAX);
  return D_GIF_SUCCEEDED;
}

// The first frame's transparent index from the graphics control
// extension before it, or NO_TRANSPARENT_COLOR.
int ReadExtension(const Gif& library, GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (library.get_extension(gif, &code, &block) == GIF_ERROR) return FailureOf(*gif);
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    GraphicsControlBlock control;
    if (library.extension_to_gcb(block[0], block + 1, &control) == GIF_OK)
      transparent = control.TransparentColor;
  }
  while (block != nullptr) {
    if (library.get_extension_next(gif, &block) == GIF_ERROR) return FailureOf(*gif);
  }
  return D_GIF_SUCCEEDED;
}

int ReadFirstFrame(const Gif& library, GifFileType* gif, RowSink& sink) {
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (library.get_record_type(gif, &type) == GIF_ERROR) return FailureOf(*gif);
    if (type == IMAGE_DESC_RECORD_TYPE) return ReadFrame(library, gif, transparent, sink);
    if (type == TERMINATE_RECORD_TYPE) return D_GIF_ERR_NO_IMAG_DSCR;
    if (type != EXTENSION_RECORD_TYPE) return D_GIF_ERR_WRONG_RECORD;
    const int error = ReadExtension(library, gif, transparent);
    if (error != D_GIF_SUCCEEDED) return error;
  }
}

}  // namespace

bool LooksLikeGif(std::span<const uint8_t> head) {
  return head.size() >= 6 &&
         (std::memcmp(head.data(), "GIF87a", 6) == 0 || std::memcmp(head.data(), "GIF89a", 6) == 0);
}

ProbeResult ProbeGif(ByteSource& source) {
  const Gif* library = OpenGif();
  if (library == nullptr) return {DecodeFault::kUnsupported, kNoGiflib, {}};
  SourceReader reader(source);
  int error = 0;
  const GifFile gif = Open(*library, reader, error);
  if (gif == nullptr) return {DecodeFault::kDamaged, Fault(*library, error), {}};
  if (gif->SWidth <= 0 || gif->SHeight <= 0)
    return {DecodeFault::kDamaged, "damaged GIF: no screen size", {}};
  ProbeResult result;
  result.info = {PictureKind::kGif,
                 {static_cast<size_t>(gif->SWidth), static_cast<size_t>(gif->SHeight)},
                 kUpright};
  return result;
}

DecodeStatus DecodeGif(ByteSource& source, RowSink& sink) {
  const ProbeResult probe = ProbeGif(source);
  if (probe.fault != DecodeFault::kNone) return Faulted(probe.fault, probe.detail);
  const Gif& library = *OpenGif();  // the probe found it
  SourceReader reader(source);
  int error = 0;
  const GifFile gif = Open(library, reader, error);
  if (gif == nullptr) return Faulted(DecodeFault::kDamaged, Fault(library, error));
  error = ReadFirstFrame(library, gif.get(), sink);
  if (error != D_GIF_SUCCEEDED) return Faulted(DecodeFault::kDamaged, Fault(library, error));
  return {};
}

}  // namespace psion
