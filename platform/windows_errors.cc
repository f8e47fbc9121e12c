#include "platform/windows_errors.h"

#include <windows.h>

#include <string>

#include "platform/error_text.h"
#include "platform/windows_text.h"

namespace psion {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr uint32_t kDiskQuotaExceeded = 1295;

}  // namespace

ErrorNumber ErrorNumberFromWindowsError(uint32_t code) {
  if (code == kDiskQuotaExceeded) return ErrorNumber::kDiskFull;
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return ErrorNumber::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
      return ErrorNumber::kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return ErrorNumber::kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return ErrorNumber::kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return ErrorNumber::kDiskFull;
    case ERROR_WRITE_PROTECT:
      return ErrorNumber::kWriteProtected;
    case ERROR_NOT_READY:
      return ErrorNumber::kDriveNotReady;
    default:
      return ErrorNumber::kGeneralFailure;
  }
}

Status WindowsError(uint32_t code, Where where) {
  return Status::SystemError(ErrorNumberFromWindowsError(code), static_cast<int>(code), where);
}

std::string ErrorText(const Status& status) {
  if (status.system_error() == 0) return FailureText(status.number());
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(status.system_error()), 0, reinterpret_cast<wchar_t*>(&text), 0,
      nullptr);
  std::wstring wide(text != nullptr ? text : L"", length);
  LocalFree(text);
  // The system's sentence ends in a full stop and a line break.
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) {
    wide.pop_back();
  }
  return wide.empty() ? FailureText(status.number()) : Utf8FromWide(wide);
}

Status LastWindowsError(Where where) { return WindowsError(GetLastError(), where); }

}  // namespace psion
