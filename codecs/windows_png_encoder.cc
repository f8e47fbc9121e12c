// The PNG encoder on Windows: the system's own, through the Windows Imaging
// Component. WIC writes the whole file into a stream before the sink may
// have any of it: a scratch file, so that memory stays bounded whatever the
// picture; the finished file is copied to the sink at End().
#include <objidl.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "codecs/black_bits.h"
#include "codecs/png_encoder.h"
#include "codecs/windows_scratch_stream.h"
#include "codecs/windows_wic.h"
#include "format/pack_row.h"

namespace psion {
namespace {

constexpr ULONG kCopyBytes = 64 * 1024;

class WicPngEncoder : public PictureSink {
 public:
  explicit WicPngEncoder(ByteSink& out) : out_(out) {}

  bool Begin(uint16_t width, uint16_t height, bool three_tones) override;
  bool BeginDepth(const PictureDepth& layout) override;
  bool TakesDepths() const override { return true; }
  bool Row(std::span<const uint8_t> pixels) override;
  bool End() override;
  std::string error() const override { return error_; }

 private:
  bool Check(HRESULT result) {
    if (SUCCEEDED(result)) return true;
    if (error_.empty()) error_ = WicFailure(result);
    return false;
  }
  bool Start(const ComPtr<IWICImagingFactory>& factory);
  bool MakeFrame(uint16_t width, uint16_t height);
  bool MakeLayoutFrame(IWICImagingFactory& factory);
  bool LayoutRow(std::span<const uint8_t> pixels);
  bool CopyOut();

  ByteSink& out_;
  ComPtr<IStream> stream_;
  ComPtr<IWICBitmapEncoder> encoder_;
  ComPtr<IWICBitmapFrameEncode> frame_;
  bool three_tones_ = false;
  std::optional<PictureDepth> layout_;
  bool bgra_ = false;  // the layout is written as 32-bit BGRA
  std::vector<uint8_t> row_;
  std::string error_;
};

bool WicPngEncoder::Start(const ComPtr<IWICImagingFactory>& factory) {
  if (!factory) return false;
  stream_ = MakeScratchStream(error_);
  if (!stream_) return false;
  return Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder_.GetAddressOf())) &&
         Check(encoder_->Initialize(stream_.Get(), WICBitmapEncoderNoCache));
}

bool WicPngEncoder::Begin(uint16_t width, uint16_t height, bool three_tones) {
  three_tones_ = three_tones;
  layout_.reset();
  row_.resize(three_tones ? width : PackedRowBytes(width));
  const ComPtr<IWICImagingFactory> factory = WicFactory(error_);
  return Start(factory) && MakeFrame(width, height);
}

bool WicPngEncoder::BeginDepth(const PictureDepth& layout) {
  layout_ = layout;
  const ComPtr<IWICImagingFactory> factory = WicFactory(error_);
  return Start(factory) && MakeLayoutFrame(*factory.Get());
}

namespace {

WICPixelFormatGUID GrayFormat(unsigned bits) {
  switch (bits) {
    case 1:
      return GUID_WICPixelFormatBlackWhite;
    case 2:
      return GUID_WICPixelFormat2bppGray;
    case 4:
      return GUID_WICPixelFormat4bppGray;
    default:
      return GUID_WICPixelFormat8bppGray;
  }
}

}  // namespace

// Gray and palette pictures at their own bits, RGB as 24-bit BGR; one with
// a mask, or one the encoder offers another format for, as 32-bit BGRA.
bool WicPngEncoder::MakeLayoutFrame(IWICImagingFactory& factory) {
  const PictureDepth& l = *layout_;
  if (!Check(encoder_->CreateNewFrame(frame_.GetAddressOf(), nullptr)) ||
      !Check(frame_->Initialize(nullptr)) || !Check(frame_->SetSize(l.width, l.height))) {
    return false;
  }
  using Kind = PictureDepth::Kind;
  WICPixelFormatGUID wanted = GUID_WICPixelFormat32bppBGRA;
  if (!l.alpha && l.kind == Kind::kGray) wanted = GrayFormat(l.bits);
  if (!l.alpha && l.kind == Kind::kPalette) {
    wanted = l.bits == 4 ? GUID_WICPixelFormat4bppIndexed : GUID_WICPixelFormat8bppIndexed;
  }
  if (!l.alpha && l.kind == Kind::kRgb) wanted = GUID_WICPixelFormat24bppBGR;
  WICPixelFormatGUID format = wanted;
  if (!Check(frame_->SetPixelFormat(&format))) return false;
  bgra_ = format == GUID_WICPixelFormat32bppBGRA;
  if (format != wanted && !bgra_) {
    format = GUID_WICPixelFormat32bppBGRA;
    if (!Check(frame_->SetPixelFormat(&format))) return false;
    bgra_ = format == GUID_WICPixelFormat32bppBGRA;
    if (!bgra_) {
      error_ = "the system's PNG encoder does not write this picture's pixels";
      return false;
    }
  }
  if (!bgra_ && l.kind == Kind::kPalette) {
    ComPtr<IWICPalette> palette;
    std::vector<WICColor> colors;
    for (const auto& c : l.palette) {
      colors.push_back(0xFF000000u | WICColor{c[0]} << 16 | WICColor{c[1]} << 8 | c[2]);
    }
    if (!Check(factory.CreatePalette(palette.GetAddressOf())) ||
        !Check(palette->InitializeCustom(colors.data(), static_cast<UINT>(colors.size()))) ||
        !Check(frame_->SetPalette(palette.Get()))) {
      return false;
    }
  }
  const size_t bits = bgra_ ? 32 : l.kind == Kind::kRgb ? 24 : l.bits;
  row_.resize((size_t{l.width} * bits + 7) / 8);
  return true;
}

bool WicPngEncoder::LayoutRow(std::span<const uint8_t> pixels) {
  const PictureDepth& l = *layout_;
  const size_t step = l.PixelBytes();
  const size_t count = pixels.size() / step;
  using Kind = PictureDepth::Kind;
  std::fill(row_.begin(), row_.end(), 0);
  for (size_t x = 0; x < count; ++x) {
    const uint8_t* pixel = &pixels[x * step];
    if (bgra_) {
      std::array<uint8_t, 3> rgb = {pixel[0], pixel[0], pixel[0]};
      if (l.kind == Kind::kGray) {
        const unsigned most = (1u << l.bits) - 1;
        rgb.fill(static_cast<uint8_t>((pixel[0] * 255u + most / 2) / most));
      } else if (l.kind == Kind::kPalette) {
        rgb = l.palette[pixel[0]];
      } else {
        rgb = {pixel[0], pixel[1], pixel[2]};
      }
      uint8_t* out = &row_[4 * x];
      out[0] = rgb[2];
      out[1] = rgb[1];
      out[2] = rgb[0];
      out[3] = l.alpha ? pixel[step - 1] : 0xFF;
    } else if (l.kind == Kind::kRgb) {
      row_[3 * x] = pixel[2];
      row_[3 * x + 1] = pixel[1];
      row_[3 * x + 2] = pixel[0];
    } else {
      // Packed from the high bits down.
      const size_t bit = x * l.bits;
      row_[bit / 8] |= static_cast<uint8_t>(pixel[0] << (8 - l.bits - bit % 8));
    }
  }
  const auto bytes = static_cast<UINT>(row_.size());
  return Check(frame_->WritePixels(1, bytes, bytes, row_.data()));
}

bool WicPngEncoder::MakeFrame(uint16_t width, uint16_t height) {
  if (!Check(encoder_->CreateNewFrame(frame_.GetAddressOf(), nullptr)) ||
      !Check(frame_->Initialize(nullptr)) || !Check(frame_->SetSize(width, height))) {
    return false;
  }
  const WICPixelFormatGUID wanted =
      three_tones_ ? GUID_WICPixelFormat8bppGray : GUID_WICPixelFormatBlackWhite;
  WICPixelFormatGUID format = wanted;
  if (!Check(frame_->SetPixelFormat(&format))) return false;
  // The encoder may offer another format in place of the one asked for;
  // the rows given would then be read wrong.
  if (format != wanted) {
    error_ = "the system's PNG encoder does not write grayscale";
    return false;
  }
  return true;
}

bool WicPngEncoder::Row(std::span<const uint8_t> pixels) {
  if (layout_) return LayoutRow(pixels);
  if (three_tones_) {
    row_.assign(pixels.begin(), pixels.end());
  } else {
    // In 1-bit grayscale a set bit is white.
    const size_t count = PackBlackBits(pixels, row_);
    for (size_t i = 0; i < count; ++i) row_[i] = static_cast<uint8_t>(~row_[i]);
  }
  const auto bytes = static_cast<UINT>(row_.size());
  return Check(frame_->WritePixels(1, bytes, bytes, row_.data()));
}

bool WicPngEncoder::End() {
  return Check(frame_->Commit()) && Check(encoder_->Commit()) && CopyOut();
}

bool WicPngEncoder::CopyOut() {
  if (!Check(stream_->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr))) return false;
  std::vector<uint8_t> chunk(kCopyBytes);
  for (;;) {
    ULONG read = 0;
    if (!Check(stream_->Read(chunk.data(), kCopyBytes, &read))) return false;
    if (read == 0) return true;
    if (!out_.Write({chunk.data(), read})) {
      error_ = "cannot be written";
      return false;
    }
  }
}

}  // namespace

std::unique_ptr<PictureSink> MakePngEncoder(ByteSink& out, PngMemory&) {
  return std::make_unique<WicPngEncoder>(out);
}

}  // namespace psion
