// What each COM stream of the codecs shares: its count of references, the
// one interface it answers to, and the calls that no picture codec makes
// of a stream. A stream derives from ComStream<ItsOwnType> and gives Read,
// Write, Seek, SetSize and Stat.
#pragma once

#include <objidl.h>

#include <atomic>
#include <memory>

namespace psion {

template <typename Stream>
class ComStream : public IStream {
 public:
  ComStream(const ComStream&) = delete;
  ComStream& operator=(const ComStream&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (id != IID_IUnknown && id != IID_ISequentialStream && id != IID_IStream) {
      return E_NOINTERFACE;
    }
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    // The last reference owns the stream, as COM has it.
    if (left == 0) std::unique_ptr<Stream> last(static_cast<Stream*>(this));
    return left;
  }

  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 protected:
  ComStream() = default;
  ~ComStream() = default;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace psion
