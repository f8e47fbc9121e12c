#include "platform/picture_source.h"

#include <algorithm>

namespace psion {
namespace {

Status Opened(const Status& status, FileKind kind) {
  if (status.number() == ErrorNumber::kFileNotFound) {
    return Status::Refused("no such file", ErrorNumber::kFileNotFound);
  }
  if (!status.ok()) return status.Within("cannot be read: ");
  if (kind == FileKind::kFolder) return Status::Refused("a folder, not a picture");
  if (kind != FileKind::kRegular) return Status::Refused("not a regular file");
  return Status::Ok();
}

}  // namespace

Status PictureSource::Open(const std::string& path, const std::string& other) {
  FileKind kind = FileKind::kOther;
  const Status opened = file_.Open(path, kind, Where::Here());
  // A regular file whose size could not be told stays open: whether it is
  // the other file is asked first, and its size's failure said after.
  PSION_TRY(Opened(file_.system_file().is_open() ? Status::Ok() : opened, kind));
  if (!other.empty()) {
    const Status told = file_.system_file().IsSameFileAs(other, is_other_, Where::Here());
    if (!told.ok()) return told.Within("cannot write " + other + ": ");
    if (is_other_) {
      // A failure only leaves the kind untold: nothing else was asked of it.
      head_bytes_ = static_cast<size_t>(std::min<uint64_t>(kFirstBytes, file_.Size()));
      if (!file_.ReadAt(0, std::span(head_).first(head_bytes_), Where::Here()).ok()) {
        head_bytes_ = 0;
      }
      return Status::Ok();
    }
  }
  return opened.ok() ? Status::Ok() : opened.Within("cannot be read: ");
}

bool PictureSource::Failed(const Status& status) {
  if (failure_.ok()) failure_ = status.Within("cannot be read: ");
  return false;
}

bool PictureSource::ReadAt(uint64_t offset, std::span<uint8_t> out) {
  const Status read = file_.ReadAt(offset, out, Where::Here());
  return read.ok() || Failed(read);
}

}  // namespace psion
