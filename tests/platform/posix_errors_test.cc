/*
 * Pins the table from errno values to ErrorNumber, where several system errors may share one
 * number, and checks that a status made from errno carries its caller's place in the source.
 */
#include "platform/posix_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace psion {
namespace {

TEST(PosixErrors, MapsSystemErrors) {
  struct Case {
    int error_code;
    ErrorNumber number;
  };
  // ENOENT and ENOTDIR stay apart, while a full disk, a used-up quota and a file grown too large
  // all count as kDiskFull.
  const Case cases[] = {
      {ENOENT, ErrorNumber::kFileNotFound},     {ENOTDIR, ErrorNumber::kPathNotFound},
      {EMFILE, ErrorNumber::kTooManyOpenFiles}, {ENFILE, ErrorNumber::kTooManyOpenFiles},
      {EACCES, ErrorNumber::kAccessDenied},     {EPERM, ErrorNumber::kAccessDenied},
      {EISDIR, ErrorNumber::kAccessDenied},     {ENOSPC, ErrorNumber::kDiskFull},
      {EDQUOT, ErrorNumber::kDiskFull},         {EFBIG, ErrorNumber::kDiskFull},
      {EROFS, ErrorNumber::kWriteProtected},    {ENXIO, ErrorNumber::kDriveNotReady},
      {ENOMEDIUM, ErrorNumber::kDriveNotReady}, {EIO, ErrorNumber::kGeneralFailure},
      {EPIPE, ErrorNumber::kGeneralFailure},    {EINTR, ErrorNumber::kBreak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_code);
    EXPECT_EQ(ErrorNumberFromErrno(c.error_code), c.number);
  }
}

TEST(PosixErrors, StatusNamesTheCaller) {
  const Status status = StatusFromErrno(EROFS);
  EXPECT_EQ(status.number(), ErrorNumber::kWriteProtected);
  // The status made here by Status::Error serves only to give this file's name. Lines aren't
  // compared, as the two calls stand on different ones.
  EXPECT_EQ(status.site().file, Status::Error(ErrorNumber::kDiskFull).site().file);
}

}  // namespace
}  // namespace psion
