#include "common/error_stop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>

namespace psion {
namespace {

TEST(ErrorStop, LineHasThreeDigitsAndHexSite) {
  const std::string line = ErrorStopLine(Status::Error(ErrorNumber::kFileNotFound));
  EXPECT_TRUE(
      std::regex_match(line, std::regex("Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
      << line;
  const Status here = Status::Error(ErrorNumber::kInvalidNumber);
  char expected_line[8];
  std::snprintf(expected_line, sizeof expected_line, "%04X", here.site().line);
  EXPECT_NE(ErrorStopLine(here).find(std::string(":") + expected_line + "."), std::string::npos);
  EXPECT_EQ(ErrorStopLine(here).substr(0, 17), "Runtime error 106");
}

TEST(ErrorStop, SitesTellCallersApart) {
  const Status a = Status::Error(ErrorNumber::kDiskFull);
  const Status b = Status::Error(ErrorNumber::kDiskFull);
  EXPECT_EQ(a.site().file, b.site().file);
  EXPECT_NE(a.site().line, b.site().line);
}

TEST(ErrorStop, MapsSystemErrors) {
  struct Case {
    int error_code;
    ErrorNumber number;
  };
  const Case cases[] = {
      {ENOENT, ErrorNumber::kFileNotFound},     {ENOTDIR, ErrorNumber::kPathNotFound},
      {EMFILE, ErrorNumber::kTooManyOpenFiles}, {ENFILE, ErrorNumber::kTooManyOpenFiles},
      {EACCES, ErrorNumber::kAccessDenied},     {EPERM, ErrorNumber::kAccessDenied},
      {EISDIR, ErrorNumber::kAccessDenied},     {ENOSPC, ErrorNumber::kDiskFull},
      {EDQUOT, ErrorNumber::kDiskFull},         {EFBIG, ErrorNumber::kDiskFull},
      {EROFS, ErrorNumber::kWriteProtected},    {ENXIO, ErrorNumber::kDriveNotReady},
      {ENOMEDIUM, ErrorNumber::kDriveNotReady}, {EIO, ErrorNumber::kGeneralFailure},
      {EPIPE, ErrorNumber::kGeneralFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_code);
    EXPECT_EQ(ErrorNumberFromErrno(c.error_code), c.number);
  }
}

}  // namespace
}  // namespace psion
