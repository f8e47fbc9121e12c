#include "codecs/windows_source_stream.h"

#include <algorithm>
#include <memory>

#include "codecs/windows_com_stream.h"

namespace psion {
namespace {

class SourceStream final : public ComStream<SourceStream> {
 public:
  explicit SourceStream(ByteSource& source) : source_(source) {}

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

 private:
  ByteSource& source_;
  uint64_t at_ = 0;
};

}  // namespace

ComPtr<IStream> MakeSourceStream(ByteSource& source) {
  ComPtr<IStream> stream;
  stream.Attach(std::make_unique<SourceStream>(source).release());
  return stream;
}

}  // namespace psion
