#include "platform/posix_errors.h"

#include <cerrno>
#include <cstring>

#include "platform/error_text.h"

namespace psion {

ErrorNumber ErrorNumberFromErrno(int error_code) {
  switch (error_code) {
    case ENOENT:
      return ErrorNumber::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ErrorNumber::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return ErrorNumber::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return ErrorNumber::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorNumber::kDiskFull;
    case EROFS:
      return ErrorNumber::kWriteProtected;
    case ENXIO:
    case ENOMEDIUM:
      return ErrorNumber::kDriveNotReady;
    case EINTR:
      // Only a break interrupts a call without its being tried again.
      return ErrorNumber::kBreak;
    default:
      return ErrorNumber::kGeneralFailure;
  }
}

Status StatusFromErrno(int error_code, Where where) {
  return Status::SystemError(ErrorNumberFromErrno(error_code), error_code, where);
}

std::string ErrorText(const Status& status) {
  if (status.system_error() != 0) return std::strerror(status.system_error());
  return FailureText(status.number());
}

}  // namespace psion
