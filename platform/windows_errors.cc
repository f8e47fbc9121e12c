#include "platform/windows_errors.h"

#include <windows.h>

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
  return Status::Error(ErrorNumberFromWindowsError(code), where);
}

Status LastWindowsError(Where where) { return WindowsError(GetLastError(), where); }

}  // namespace psion
