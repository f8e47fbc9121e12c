#include "codecs/windows_scratch_stream.h"

#include <atomic>
#include <memory>

#include "codecs/windows_com_stream.h"
#include "platform/error_text.h"
#include "platform/windows_errors.h"

namespace psion {
namespace {

HRESULT LastFailure() { return HRESULT_FROM_WIN32(GetLastError()); }

// A name in the temporary folder that no file of this process has had.
std::wstring ScratchName() {
  static std::atomic<unsigned> counter{0};
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  std::wstring name(folder, length > 0 && length <= MAX_PATH ? length : 0);
  name += L"inkpeek-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) +
          L".tmp";
  return name;
}

class ScratchStream final : public ComStream<ScratchStream> {
 public:
  explicit ScratchStream(HANDLE file) : file_(file) {}
  ~ScratchStream() { CloseHandle(file_); }

  HRESULT STDMETHODCALLTYPE Read(void* into, ULONG count, ULONG* read) override {
    DWORD got = 0;
    if (!ReadFile(file_, into, count, &got, nullptr)) return LastFailure();
    if (read != nullptr) *read = got;
    return got < count ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override {
    DWORD put = 0;
    if (!WriteFile(file_, bytes, count, &put, nullptr)) return LastFailure();
    if (written != nullptr) *written = put;
    return put < count ? STG_E_MEDIUMFULL : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override {
    // STREAM_SEEK_SET, _CUR and _END are FILE_BEGIN, _CURRENT and _END.
    LARGE_INTEGER now;
    if (!SetFilePointerEx(file_, move, &now, origin)) return LastFailure();
    if (at != nullptr) at->QuadPart = static_cast<ULONGLONG>(now.QuadPart);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_, &size)) return LastFailure();
    stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
    return S_OK;
  }

 private:
  HANDLE file_;
};

HRESULT ScratchStream::SetSize(ULARGE_INTEGER size) {
  // The end moves; the place to read and write stays.
  LARGE_INTEGER at;
  if (!SetFilePointerEx(file_, LARGE_INTEGER{}, &at, FILE_CURRENT)) return LastFailure();
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size.QuadPart);
  if (!SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) || !SetEndOfFile(file_)) {
    return LastFailure();
  }
  return SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) ? S_OK : LastFailure();
}

}  // namespace

ComPtr<IStream> MakeScratchStream(std::string& error) {
  for (;;) {
    const HANDLE file =
        CreateFileW(ScratchName().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      ComPtr<IStream> stream;
      stream.Attach(std::make_unique<ScratchStream>(file).release());
      return stream;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      error = ErrorText(LastWindowsError(Where::Here()));
      return nullptr;
    }
  }
}

}  // namespace psion
