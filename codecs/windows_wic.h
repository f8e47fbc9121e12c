// The Windows Imaging Component as the picture pieces use it: COM started
// on the calling thread, the imaging factory, memory streams, and the text
// of a failure.
#pragma once

#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <cstdint>
#include <span>
#include <string>

namespace psion {

template <typename T>
using ComPtr = Microsoft::WRL::ComPtr<T>;

// The imaging factory. COM is started on the calling thread first (once a
// thread, in the multithreaded apartment, and left running until the
// program ends). Null when WIC cannot be had; `error` then says why.
ComPtr<IWICImagingFactory> WicFactory(std::string& error);

// A stream that reads `bytes`, which must outlive it; null on failure.
ComPtr<IWICStream> StreamOver(IWICImagingFactory& factory, std::span<const uint8_t> bytes);

// "the system's imaging component failed (0x88982F50)" and the like.
std::string WicFailure(HRESULT result);

}  // namespace psion
