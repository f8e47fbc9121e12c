#include "platform/windows_errors.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace psion {
namespace {

TEST(WindowsErrors, MapToErrorNumbers) {
  struct Case {
    DWORD code;
    ErrorNumber number;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, ErrorNumber::kFileNotFound},
      {ERROR_PATH_NOT_FOUND, ErrorNumber::kPathNotFound},
      {ERROR_INVALID_DRIVE, ErrorNumber::kPathNotFound},
      {ERROR_INVALID_NAME, ErrorNumber::kPathNotFound},
      {ERROR_FILENAME_EXCED_RANGE, ErrorNumber::kPathNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, ErrorNumber::kTooManyOpenFiles},
      {ERROR_ACCESS_DENIED, ErrorNumber::kAccessDenied},
      {ERROR_SHARING_VIOLATION, ErrorNumber::kAccessDenied},
      {ERROR_DISK_FULL, ErrorNumber::kDiskFull},
      {ERROR_HANDLE_DISK_FULL, ErrorNumber::kDiskFull},
      {1295 /* ERROR_DISK_QUOTA_EXCEEDED */, ErrorNumber::kDiskFull},
      {ERROR_WRITE_PROTECT, ErrorNumber::kWriteProtected},
      {ERROR_NOT_READY, ErrorNumber::kDriveNotReady},
      {ERROR_LOCK_VIOLATION, ErrorNumber::kGeneralFailure},
      {ERROR_BROKEN_PIPE, ErrorNumber::kGeneralFailure},
      {ERROR_GEN_FAILURE, ErrorNumber::kGeneralFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ErrorNumberFromWindowsError(c.code), c.number);
  }
}

TEST(WindowsErrors, LastErrorNamesTheCaller) {
  SetLastError(ERROR_SHARING_VIOLATION);
  const Status first = LastWindowsError();
  SetLastError(ERROR_SHARING_VIOLATION);
  const Status second = LastWindowsError();
  EXPECT_EQ(first.number(), ErrorNumber::kAccessDenied);
  EXPECT_NE(first.site().line, second.site().line);
}

}  // namespace
}  // namespace psion
