#include "inkpeek/replacing_sink.h"

namespace psion {
namespace {

bool IsFolder(const std::string& path) {
  SystemFile file;
  FileKind kind = FileKind::kOther;
  return file.OpenReadOnly(path, kind, Where::Here()).ok() && kind == FileKind::kFolder;
}

}  // namespace

Status ReplacingSink::Create(const std::string& path) {
  path_ = path;
  Status created = file_.Create(path);
  if (file_.no_name_free()) return Status::Refused("no temporary name is free");
  return created;
}

bool ReplacingSink::Write(std::span<const uint8_t> bytes) {
  if (write_failure_.ok()) write_failure_ = file_.Write(bytes);
  return write_failure_.ok();
}

Status ReplacingSink::Commit() {
  if (write_failure_.ok()) write_failure_ = file_.Close();
  if (!write_failure_.ok()) return write_failure_;
  Status committed = file_.Commit();
  if (committed.ok()) return committed;
  // A folder in the way is said in the words the input's own folder is,
  // on every system: Windows would say no more than "access denied".
  return IsFolder(path_) ? Status::Refused("is a folder") : committed;
}

}  // namespace psion
