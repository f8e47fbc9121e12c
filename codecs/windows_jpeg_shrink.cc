// MinGW's wincodec.h has no IWICBitmapSourceTransform, and wine's JPEG
// decoder has none (its frames answer E_NOINTERFACE), so the interface is
// declared here and WIC's scaler stands in where it is missing.
#include "codecs/windows_jpeg_shrink.h"

#include <vector>

#include "codecs/jpeg_shrink.h"

MIDL_INTERFACE("3B16811B-6A43-4ec9-B713-3D5A0C13B940")
IWICBitmapSourceTransform : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE CopyPixels(
      const WICRect* rect, UINT width, UINT height, WICPixelFormatGUID* format,
      WICBitmapTransformOptions transform, UINT stride, UINT size, BYTE* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT * width, UINT * height) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID * format) = 0;
  virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform,
                                                         BOOL * supported) = 0;
};
__CRT_UUID_DECL(IWICBitmapSourceTransform, 0x3B16811B, 0x6A43, 0x4ec9, 0xB7, 0x13, 0x3D, 0x5A, 0x0C,
                0x13, 0xB9, 0x40)

namespace psion {
namespace {

bool Fits(UINT width, UINT height, PictureShape at_least) {
  return width >= at_least.width && height >= at_least.height;
}

// The bits of a pixel of `format`, 0 when WIC does not know it.
UINT BitsOf(IWICImagingFactory& factory, const WICPixelFormatGUID& format) {
  ComPtr<IWICComponentInfo> info;
  ComPtr<IWICPixelFormatInfo> pixel;
  UINT bits = 0;
  if (SUCCEEDED(factory.CreateComponentInfo(format, info.GetAddressOf())) &&
      SUCCEEDED(info.As(&pixel)) && SUCCEEDED(pixel->GetBitsPerPixel(&bits))) {
    return bits;
  }
  return 0;
}

// The smallest of the decoder's own sizes that still fits, held in memory
// in the frame's own pixel format.
ComPtr<IWICBitmapSource> ByTransform(IWICImagingFactory& factory, IWICBitmapSourceTransform& shrink,
                                     PictureShape stored, PictureShape at_least) {
  for (UINT divisor : {8u, 4u, 2u}) {
    UINT width = static_cast<UINT>((stored.width + divisor - 1) / divisor);
    UINT height = static_cast<UINT>((stored.height + divisor - 1) / divisor);
    if (FAILED(shrink.GetClosestSize(&width, &height)) || !Fits(width, height, at_least) ||
        width >= stored.width) {
      continue;
    }
    WICPixelFormatGUID format{};
    if (FAILED(shrink.GetClosestPixelFormat(&format))) return nullptr;
    const UINT bits = BitsOf(factory, format);
    if (bits == 0) return nullptr;
    const UINT stride = (width * bits + 7) / 8;
    std::vector<BYTE> pixels(size_t{stride} * height);
    ComPtr<IWICBitmap> bitmap;
    if (FAILED(shrink.CopyPixels(nullptr, width, height, &format, WICBitmapTransformRotate0, stride,
                                 static_cast<UINT>(pixels.size()), pixels.data())) ||
        FAILED(factory.CreateBitmapFromMemory(width, height, format, stride,
                                              static_cast<UINT>(pixels.size()), pixels.data(),
                                              bitmap.GetAddressOf()))) {
      return nullptr;
    }
    return bitmap;
  }
  return nullptr;
}

// WIC's scaler to libjpeg's size on Linux: another filter than the DCT's,
// so a stand-in only.
ComPtr<IWICBitmapSource> ByScaler(IWICImagingFactory& factory, IWICBitmapFrameDecode& frame,
                                  PictureShape stored, PictureShape at_least) {
  const int eighths = ShrinkEighths(stored, at_least);
  if (eighths == 8) return nullptr;
  ComPtr<IWICBitmapScaler> scaler;
  if (FAILED(factory.CreateBitmapScaler(scaler.GetAddressOf())) ||
      FAILED(scaler->Initialize(&frame, static_cast<UINT>(ShrunkSide(stored.width, eighths)),
                                static_cast<UINT>(ShrunkSide(stored.height, eighths)),
                                WICBitmapInterpolationModeFant))) {
    return nullptr;
  }
  return scaler;
}

}  // namespace

ComPtr<IWICBitmapSource> ShrunkJpeg(IWICImagingFactory& factory, IWICBitmapFrameDecode& frame,
                                    PictureShape stored, PictureShape at_least) {
  ComPtr<IWICBitmapSourceTransform> shrink;
  if (SUCCEEDED(frame.QueryInterface(__uuidof(IWICBitmapSourceTransform),
                                     reinterpret_cast<void**>(shrink.GetAddressOf())))) {
    return ByTransform(factory, *shrink.Get(), stored, at_least);
  }
  return ByScaler(factory, frame, stored, at_least);
}

}  // namespace psion
