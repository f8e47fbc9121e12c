#include "tests/codecs/wic_pictures.h"

#include <objidl.h>

#include "codecs/windows_wic.h"

namespace psion::testing {

WicDecoded DecodeWithWic(std::span<const uint8_t> bytes) {
  WicDecoded out;
  const ComPtr<IWICImagingFactory> factory = WicFactory(out.error);
  if (!factory) return out;
  const ComPtr<IWICStream> stream = StreamOver(*factory.Get(), bytes);
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> bgra;
  HRESULT result = factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                    WICDecodeMetadataCacheOnDemand, &decoder);
  if (SUCCEEDED(result)) result = decoder->GetContainerFormat(&out.container);
  if (SUCCEEDED(result)) result = decoder->GetFrame(0, &frame);
  if (SUCCEEDED(result)) result = frame->GetPixelFormat(&out.format);
  if (SUCCEEDED(result)) result = frame->GetSize(&out.width, &out.height);
  // Wine's converter makes no 8-bit gray of 1-bit or 8-bit gray; it makes
  // 32-bit BGRA of everything.
  if (SUCCEEDED(result)) result = factory->CreateFormatConverter(&bgra);
  if (SUCCEEDED(result)) {
    result = bgra->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                              nullptr, 0.0, WICBitmapPaletteTypeCustom);
  }
  if (SUCCEEDED(result)) {
    out.bgra.resize(size_t{out.width} * out.height * 4);
    result = bgra->CopyPixels(nullptr, out.width * 4, static_cast<UINT>(out.bgra.size()),
                              out.bgra.data());
  }
  if (FAILED(result)) {
    out.error = WicFailure(result);
    return out;
  }
  for (size_t i = 1; i < out.bgra.size(); i += 4) out.gray.push_back(out.bgra[i]);
  return out;
}

std::vector<uint8_t> EncodeWithWic(const GUID& container, WICPixelFormatGUID format, UINT width,
                                   UINT height, UINT stride, std::span<const uint8_t> pixels) {
  std::string error;
  const ComPtr<IWICImagingFactory> factory = WicFactory(error);
  if (!factory) return {};
  ComPtr<IStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  HRESULT result = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  if (SUCCEEDED(result)) result = factory->CreateEncoder(container, nullptr, &encoder);
  if (SUCCEEDED(result)) result = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
  if (SUCCEEDED(result)) result = encoder->CreateNewFrame(&frame, nullptr);
  if (SUCCEEDED(result)) result = frame->Initialize(nullptr);
  if (SUCCEEDED(result)) result = frame->SetSize(width, height);
  WICPixelFormatGUID given = format;
  if (SUCCEEDED(result)) result = frame->SetPixelFormat(&given);
  if (SUCCEEDED(result) && given != format) return {};
  if (SUCCEEDED(result)) {
    result = frame->WritePixels(height, stride, static_cast<UINT>(pixels.size()),
                                const_cast<BYTE*>(pixels.data()));
  }
  if (SUCCEEDED(result)) result = frame->Commit();
  if (SUCCEEDED(result)) result = encoder->Commit();
  if (FAILED(result)) return {};
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
  ULONG read = 0;
  if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr)) ||
      FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read))) {
    return {};
  }
  bytes.resize(read);
  return bytes;
}

}  // namespace psion::testing
