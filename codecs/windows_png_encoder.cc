// The PNG encoder on Windows: the system's own, through the Windows Imaging
// Component. WIC writes the whole file into a stream before the sink may
// have any of it: a scratch file, so that memory stays bounded whatever the
// picture; the finished file is copied to the sink at End().
#include <objidl.h>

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
  bool Row(std::span<const uint8_t> pixels) override;
  bool End() override;
  std::string error() const override { return error_; }

 private:
  bool Check(HRESULT result) {
    if (SUCCEEDED(result)) return true;
    if (error_.empty()) error_ = WicFailure(result);
    return false;
  }
  bool MakeFrame(uint16_t width, uint16_t height);
  bool CopyOut();

  ByteSink& out_;
  ComPtr<IStream> stream_;
  ComPtr<IWICBitmapEncoder> encoder_;
  ComPtr<IWICBitmapFrameEncode> frame_;
  bool three_tones_ = false;
  std::vector<uint8_t> row_;
  std::string error_;
};

bool WicPngEncoder::Begin(uint16_t width, uint16_t height, bool three_tones) {
  three_tones_ = three_tones;
  row_.resize(three_tones ? width : PackedRowBytes(width));
  const ComPtr<IWICImagingFactory> factory = WicFactory(error_);
  if (!factory) return false;
  stream_ = MakeScratchStream(error_);
  if (!stream_) return false;
  return Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder_.GetAddressOf())) &&
         Check(encoder_->Initialize(stream_.Get(), WICBitmapEncoderNoCache)) &&
         MakeFrame(width, height);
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
