#include "platform/posix_errors.h"

#include <cerrno>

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
  return Status::Error(ErrorNumberFromErrno(error_code), where);
}

}  // namespace psion
