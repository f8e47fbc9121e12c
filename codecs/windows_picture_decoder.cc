// The picture decoders on Windows: the system's own, through the Windows
// Imaging Component, for PNG, JPEG, GIF and TIFF; BMP and netpbm through
// the portable readers in imaging/, as on Linux, so that a BMP gives the
// same pixels on both (WIC reads some BMPs otherwise) and netpbm, which
// WIC does not read, is read at all. The kind is chosen by the first
// bytes, never by the name, and only the kinds named here are taken (WIC
// would read icons and others too). WIC reads the file through a stream
// over its source, where its decoders need it, as BMP and netpbm are read
// on both systems. Every
// frame is converted by WIC to 32-bit BGRA (or taken at its own layout where
// the Linux rule must hold), a band of rows at a time, and each row given
// to the sink, which lays it over its backdrop as on Linux.
#include <propidl.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "codecs/bmp_reader.h"
#include "codecs/exif_orientation.h"
#include "codecs/exif_segments.h"
#include "codecs/netpbm_reader.h"
#include "codecs/picture_decoder.h"
#include "codecs/signatures.h"
#include "codecs/source_reader.h"
#include "codecs/windows_jpeg_shrink.h"
#include "codecs/windows_source_stream.h"
#include "codecs/windows_wic.h"
#include "imaging/gray_rows.h"
#include "imaging/row_sink.h"

namespace psion {
namespace {

constexpr PictureKind kKindsRead[] = {PictureKind::kPng,  PictureKind::kJpeg,  PictureKind::kGif,
                                      PictureKind::kBmp,  PictureKind::kTiff,  PictureKind::kWebp,
                                      PictureKind::kHeic, PictureKind::kNetpbm};
constexpr UINT kBandRows = 64;

struct Signature {
  std::string_view bytes;
  PictureKind kind;
  const GUID* container;
  const char* name;
};

const std::array<Signature, 6> kSignatures = {{
    {{"\x89PNG\r\n\x1a\n", 8}, PictureKind::kPng, &GUID_ContainerFormatPng, "PNG"},
    {{"\xff\xd8\xff", 3}, PictureKind::kJpeg, &GUID_ContainerFormatJpeg, "JPEG"},
    {"GIF87a", PictureKind::kGif, &GUID_ContainerFormatGif, "GIF"},
    {"GIF89a", PictureKind::kGif, &GUID_ContainerFormatGif, "GIF"},
    {{"II*\0", 4}, PictureKind::kTiff, &GUID_ContainerFormatTiff, "TIFF"},
    {{"MM\0*", 4}, PictureKind::kTiff, &GUID_ContainerFormatTiff, "TIFF"},
}};

// Told by codecs/signatures.h, as on Linux; Windows reads them where it has
// their codecs (Microsoft's WebP and HEIF Image Extensions).
const Signature kWebp = {"", PictureKind::kWebp, &GUID_ContainerFormatWebp, "WebP"};
const Signature kHeic = {"", PictureKind::kHeic, &GUID_ContainerFormatHeif, "HEIC"};

const Signature* SignatureOf(std::span<const uint8_t> bytes) {
  if (LooksLikeWebp(bytes)) return &kWebp;
  if (LooksLikeHeic(bytes)) return &kHeic;
  const std::string_view start(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const Signature& signature : kSignatures) {
    if (start.starts_with(signature.bytes)) return &signature;
  }
  return nullptr;
}

// A picture's first frame, opened by the decoder of its kind.
struct Opened {
  DecodeFault fault = DecodeFault::kNone;
  std::string detail;
  const Signature* signature = nullptr;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IStream> stream;  // over the caller's source
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICBitmapSource> pixels;  // the frame's, or the frame shrunk
  UINT width = 0;                   // the picture's, which for a GIF is its logical screen's
  UINT height = 0;
  UINT frame_width = 0;  // the first frame's, at (left, top) on the picture
  UINT frame_height = 0;
  UINT left = 0;
  UINT top = 0;
};

std::string Damaged(const Signature& signature, HRESULT result) {
  return std::string("damaged ") + signature.name + ": " + WicFailure(result);
}

// A kind whose codec this Windows lacks is not damage: said so, with what
// adds it.
bool LacksCodec(const Signature& signature, HRESULT result) {
  return result == WINCODEC_ERR_COMPONENTNOTFOUND &&
         (signature.kind == PictureKind::kWebp || signature.kind == PictureKind::kHeic);
}

std::string NoCodec(const Signature& signature) {
  return std::string("a ") + signature.name + " picture, and this Windows has no " +
         signature.name + " codec (Microsoft's " +
         (signature.kind == PictureKind::kWebp ? "WebP Image Extensions add it"
                                               : "HEIF and HEVC Video Extensions add it") +
         ")";
}

// A value of the frame's metadata, 0 when it has none.
UINT FrameMetadata(IWICBitmapFrameDecode& frame, const wchar_t* query) {
  ComPtr<IWICMetadataQueryReader> reader;
  if (FAILED(frame.GetMetadataQueryReader(reader.GetAddressOf()))) return 0;
  PROPVARIANT value;
  PropVariantInit(&value);
  UINT result = 0;
  if (SUCCEEDED(reader->GetMetadataByName(query, &value)) && value.vt == VT_UI2) {
    result = value.uiVal;
  }
  PropVariantClear(&value);
  return result;
}

// A GIF is the size of its logical screen, from its header; WIC gives the
// first frame's own size, and its place on the screen as metadata.
void PlaceOnScreen(Opened& opened, std::span<const uint8_t> head) {
  constexpr size_t kScreenEnd = 10;
  opened.width = head.size() >= kScreenEnd ? UINT{head[6]} | UINT{head[7]} << 8 : 0;
  opened.height = head.size() >= kScreenEnd ? UINT{head[8]} | UINT{head[9]} << 8 : 0;
  if (opened.width == 0 || opened.height == 0) {
    opened.fault = DecodeFault::kDamaged;
    opened.detail = "damaged GIF: no screen size";
    return;
  }
  opened.left = FrameMetadata(*opened.frame.Get(), L"/imgdesc/Left");
  opened.top = FrameMetadata(*opened.frame.Get(), L"/imgdesc/Top");
}

// The picture of `source`, told by its `head`.
Opened Open(ByteSource& source, std::span<const uint8_t> head) {
  Opened opened;
  opened.signature = SignatureOf(head);
  if (opened.signature == nullptr) {
    opened.fault = DecodeFault::kNotAPicture;
    opened.detail = NotAPicture(kKindsRead);
    return opened;
  }
  opened.factory = WicFactory(opened.detail);
  if (opened.factory) opened.stream = MakeSourceStream(source);
  if (!opened.stream) {
    opened.fault = DecodeFault::kUnsupported;
    if (opened.detail.empty()) opened.detail = WicFailure(E_OUTOFMEMORY);
    return opened;
  }
  HRESULT result = opened.factory->CreateDecoder(*opened.signature->container, nullptr,
                                                 opened.decoder.GetAddressOf());
  if (SUCCEEDED(result)) {
    result = opened.decoder->Initialize(opened.stream.Get(), WICDecodeMetadataCacheOnDemand);
  }
  if (SUCCEEDED(result)) result = opened.decoder->GetFrame(0, opened.frame.GetAddressOf());
  if (SUCCEEDED(result)) result = opened.frame->GetSize(&opened.frame_width, &opened.frame_height);
  if (SUCCEEDED(result) && (opened.frame_width == 0 || opened.frame_height == 0)) result = E_FAIL;
  if (FAILED(result)) {
    const bool lacks = LacksCodec(*opened.signature, result);
    opened.fault = lacks ? DecodeFault::kUnsupported : DecodeFault::kDamaged;
    opened.detail = lacks ? NoCodec(*opened.signature) : Damaged(*opened.signature, result);
    return opened;
  }
  opened.width = opened.frame_width;
  opened.height = opened.frame_height;
  if (opened.signature->kind == PictureKind::kGif) PlaceOnScreen(opened, head);
  return opened;
}

// The EXIF orientation by WIC's metadata query reader: 1 to 8, kUpright
// for a tag out of that range, 0 when WIC finds no tag.
int QueriedOrientation(IWICBitmapFrameDecode& frame, PictureKind kind) {
  const wchar_t* query = kind == PictureKind::kJpeg   ? L"/app1/ifd/{ushort=274}"
                         : kind == PictureKind::kTiff ? L"/ifd/{ushort=274}"
                                                      : nullptr;
  ComPtr<IWICMetadataQueryReader> reader;
  if (query == nullptr || FAILED(frame.GetMetadataQueryReader(reader.GetAddressOf()))) {
    return 0;
  }
  PROPVARIANT value;
  PropVariantInit(&value);
  int orientation = 0;
  if (SUCCEEDED(reader->GetMetadataByName(query, &value)) && value.vt == VT_UI2) {
    orientation = value.uiVal >= 1 && value.uiVal <= 8 ? value.uiVal : kUpright;
  }
  PropVariantClear(&value);
  return orientation;
}

// The EXIF orientation, where the kind keeps one; kUpright when there is
// none or it is out of 1..8, as a damaged tag never stops a picture. WIC's
// metadata reader is asked first; where it has no block for a JPEG's APP1
// segment (wine's has none), the segment is read here, and a PNG's eXIf
// chunk always is, as on Linux.
int OrientationOf(IWICBitmapFrameDecode& frame, PictureKind kind, ByteSource& source) {
  const int orientation = QueriedOrientation(frame, kind);
  if (orientation != 0) return orientation;
  if (kind == PictureKind::kJpeg) return ExifOrientation(JpegExif(source));
  if (kind == PictureKind::kPng) return ExifOrientation(PngExif(source));
  return kUpright;
}

// How a frame's pixels are taken from WIC: converted to 32-bit BGRA, or
// as the frame has them where the Linux decoders' own rule must hold: 16
// bits a channel brought to 8 by rounding, as libpng's scale_16 does (and
// wine's converter makes nothing of them), and CMYK's inks to light as
// imaging/gray_rows.h turns them (WIC's converter rounds otherwise).
struct Layout {
  WICPixelFormatGUID format;
  PixelLayout gray;  // how imaging/gray_rows.h reads it
};

Layout LayoutOf(IWICBitmapSource& frame) {
  // WIC's CMYK holds ink as 0 (none) to 255, Adobe's inverted JPEGs
  // already turned round.
  const std::array<Layout, 6> kOwn = {{
      {GUID_WICPixelFormat32bppCMYK, PixelLayout::kCmyk},
      {GUID_WICPixelFormat16bppGray, PixelLayout::kGray16},
      {GUID_WICPixelFormat48bppRGB, PixelLayout::kRgb16},
      {GUID_WICPixelFormat48bppBGR, PixelLayout::kBgr16},
      {GUID_WICPixelFormat64bppRGBA, PixelLayout::kRgba16},
      {GUID_WICPixelFormat64bppBGRA, PixelLayout::kBgra16},
  }};
  WICPixelFormatGUID format{};
  if (SUCCEEDED(frame.GetPixelFormat(&format))) {
    for (const Layout& own : kOwn) {
      if (format == own.format) return own;
    }
  }
  return {GUID_WICPixelFormat32bppBGRA, PixelLayout::kBgra};
}

// The picture's rows into the sink: the frame's at its place, clear
// (all bytes 0: a GIF's frame is always converted to BGRA) around it.
class Placing {
 public:
  Placing(const Opened& opened, PixelLayout layout, RowSink& sink)
      : opened_(opened),
        layout_(layout),
        sink_(sink),
        row_(size_t{opened.width} * LayoutBytes(layout)) {
    sink.Begin({opened.width, opened.height});
  }
  void ClearTo(size_t y) {
    std::fill(row_.begin(), row_.end(), uint8_t{0});
    for (; given_ < std::min<size_t>(y, opened_.height); ++given_) sink_.Row(row_, layout_);
  }
  // The band's rows, each frame_width pixels; what lies beyond the
  // picture's edges is left out.
  void Band(std::span<const uint8_t> band, UINT rows) {
    const size_t bytes = LayoutBytes(layout_);
    const size_t shown = opened_.left < opened_.width
                             ? std::min(opened_.frame_width, opened_.width - opened_.left)
                             : 0;
    for (UINT y = 0; y < rows && given_ < opened_.height; ++y, ++given_) {
      std::fill(row_.begin(), row_.end(), uint8_t{0});
      const auto from = band.subspan(size_t{y} * opened_.frame_width * bytes, shown * bytes);
      std::copy(from.begin(), from.end(),
                row_.begin() + static_cast<std::ptrdiff_t>(opened_.left * bytes));
      sink_.Row(row_, layout_);
    }
  }

 private:
  const Opened& opened_;
  PixelLayout layout_;
  RowSink& sink_;
  std::vector<uint8_t> row_;
  size_t given_ = 0;
};

HRESULT CopyRows(const Opened& opened, RowSink& sink) {
  const Layout layout = LayoutOf(*opened.pixels.Get());
  ComPtr<IWICBitmapSource> source = opened.pixels;
  HRESULT result = S_OK;
  if (layout.format == GUID_WICPixelFormat32bppBGRA) {
    ComPtr<IWICFormatConverter> converter;
    result = opened.factory->CreateFormatConverter(converter.GetAddressOf());
    if (SUCCEEDED(result)) {
      result = converter->Initialize(opened.pixels.Get(), layout.format, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom);
    }
    source = converter;
  }
  if (FAILED(result)) return result;
  const auto stride = static_cast<UINT>(opened.frame_width * LayoutBytes(layout.gray));
  std::vector<uint8_t> band(size_t{stride} * std::min(kBandRows, opened.frame_height));
  Placing placing(opened, layout.gray, sink);
  placing.ClearTo(opened.top);
  for (UINT y = 0; SUCCEEDED(result) && y < opened.frame_height; y += kBandRows) {
    const UINT rows = std::min(kBandRows, opened.frame_height - y);
    const WICRect rect{0, static_cast<INT>(y), static_cast<INT>(opened.frame_width),
                       static_cast<INT>(rows)};
    result = source->CopyPixels(&rect, stride, stride * rows, band.data());
    if (SUCCEEDED(result)) placing.Band(band, rows);
  }
  if (SUCCEEDED(result)) placing.ClearTo(opened.height);
  return result;
}

// A JPEG is shrunk as it loads where it may be; the frame is then the
// smaller picture.
void Shrink(Opened& opened, PictureShape at_least) {
  ComPtr<IWICBitmapSource> shrunk = ShrunkJpeg(*opened.factory.Get(), *opened.frame.Get(),
                                               {opened.width, opened.height}, at_least);
  UINT width = 0;
  UINT height = 0;
  if (!shrunk || FAILED(shrunk->GetSize(&width, &height))) return;
  opened.pixels = shrunk;
  opened.width = opened.frame_width = width;
  opened.height = opened.frame_height = height;
}

}  // namespace

namespace {

constexpr size_t kHeadBytes = 16;

}  // namespace

ProbeResult ProbePicture(ByteSource& source) {
  std::array<uint8_t, kHeadBytes> room{};
  const std::span<const uint8_t> head = ReadHead(source, room);
  if (LooksLikeBmp(head)) return ProbeBmp(source);
  if (LooksLikeNetpbm(head)) return ProbeNetpbm(source);
  Opened opened = Open(source, head);
  if (opened.fault != DecodeFault::kNone) return {opened.fault, opened.detail, {}};
  PictureInfo info;
  info.kind = opened.signature->kind;
  info.stored = {opened.width, opened.height};
  info.orientation = OrientationOf(*opened.frame.Get(), info.kind, source);
  return {DecodeFault::kNone, "", info};
}

DecodeStatus DecodePicture(ByteSource& source, PictureShape at_least, RowSink& sink) {
  std::array<uint8_t, kHeadBytes> room{};
  const std::span<const uint8_t> head = ReadHead(source, room);
  if (LooksLikeBmp(head)) return DecodeBmp(source, sink);
  if (LooksLikeNetpbm(head)) return DecodeNetpbm(source, sink);
  Opened opened = Open(source, head);
  if (opened.fault != DecodeFault::kNone) return Faulted(opened.fault, opened.detail);
  opened.pixels = opened.frame;
  if (opened.signature->kind == PictureKind::kJpeg) Shrink(opened, at_least);
  const HRESULT result = CopyRows(opened, sink);
  if (FAILED(result)) return Faulted(DecodeFault::kDamaged, Damaged(*opened.signature, result));
  return {};
}

}  // namespace psion
