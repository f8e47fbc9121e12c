#include "codecs/windows_wic.h"

#include <cstdio>

namespace psion {

ComPtr<IWICImagingFactory> WicFactory(std::string& error) {
  // A thread of its own (inkroad's -j) needs COM started on it too.
  thread_local const HRESULT started = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // RPC_E_CHANGED_MODE: COM already runs on this thread, in the other
  // apartment; WIC works in either.
  if (FAILED(started) && started != RPC_E_CHANGED_MODE) {
    error = WicFailure(started);
    return nullptr;
  }
  ComPtr<IWICImagingFactory> factory;
  const HRESULT made = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_PPV_ARGS(factory.GetAddressOf()));
  if (FAILED(made)) {
    error = WicFailure(made);
    return nullptr;
  }
  return factory;
}

ComPtr<IWICStream> StreamOver(IWICImagingFactory& factory, std::span<const uint8_t> bytes) {
  ComPtr<IWICStream> stream;
  if (FAILED(factory.CreateStream(stream.GetAddressOf()))) return nullptr;
  // WIC only reads through the stream, though its type says otherwise.
  auto* data = const_cast<BYTE*>(bytes.data());
  if (FAILED(stream->InitializeFromMemory(data, static_cast<DWORD>(bytes.size())))) return nullptr;
  return stream;
}

std::string WicFailure(HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(result));
  return std::string("the system's imaging component failed (0x") + code + ")";
}

}  // namespace psion
