#include "codecs/windows_source_stream.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace psion {
namespace {

class SourceStream final : public IStream {
 public:
  explicit SourceStream(ByteSource& source) : source_(source) {}
  SourceStream(const SourceStream&) = delete;
  SourceStream& operator=(const SourceStream&) = delete;
  ~SourceStream() = default;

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
    if (left == 0) std::unique_ptr<SourceStream> last(this);
    return left;
  }

  HRESULT STDMETHODCALLTYPE Read(void* into, ULONG count, ULONG* read) override {
    const uint64_t size = source_.Size();
    const ULONG given = at_ >= size ? 0 : static_cast<ULONG>(std::min<uint64_t>(count, size - at_));
    if (read != nullptr) *read = 0;
    if (given > 0 && !source_.ReadAt(at_, {static_cast<uint8_t*>(into), given})) return E_FAIL;
    at_ += given;
    if (read != nullptr) *read = given;
    return given < count ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override {
    const int64_t base = origin == STREAM_SEEK_SET   ? 0
                         : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(at_)
                         : origin == STREAM_SEEK_END ? static_cast<int64_t>(source_.Size())
                                                     : -1;
    if (base < 0) return STG_E_INVALIDFUNCTION;
    const int64_t to = base + move.QuadPart;
    if (to < 0) return STG_E_INVALIDFUNCTION;
    at_ = static_cast<uint64_t>(to);
    if (at != nullptr) at->QuadPart = at_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = source_.Size();
    stat->grfMode = STGM_READ;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  // What no decoder needs.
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

 private:
  ByteSource& source_;
  uint64_t at_ = 0;
  std::atomic<ULONG> references_{1};
};

}  // namespace

ComPtr<IStream> MakeSourceStream(ByteSource& source) {
  ComPtr<IStream> stream;
  stream.Attach(std::make_unique<SourceStream>(source).release());
  return stream;
}

}  // namespace psion
