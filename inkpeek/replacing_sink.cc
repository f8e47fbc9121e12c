#include "inkpeek/replacing_sink.h"

#include "platform/error_text.h"

namespace psion {
namespace {

bool IsFolder(const std::string& path) {
  SystemFile file;
  FileKind kind = FileKind::kOther;
  return file.OpenReadOnly(path, kind, Where::Here()).ok() && kind == FileKind::kFolder;
}

}  // namespace

bool ReplacingSink::Create(const std::string& path, std::string& error) {
  path_ = path;
  const Status created = file_.Create(path);
  if (file_.no_name_free()) {
    error = "no temporary name is free";
  } else if (!created.ok()) {
    error = ErrorText(created);
  }
  return created.ok();
}

bool ReplacingSink::Write(std::span<const uint8_t> bytes) {
  if (write_failure_.ok()) write_failure_ = file_.Write(bytes);
  return write_failure_.ok();
}

bool ReplacingSink::Commit(std::string& error) {
  if (write_failure_.ok()) write_failure_ = file_.Close();
  if (!write_failure_.ok()) {
    error = ErrorText(write_failure_);
    return false;
  }
  const Status committed = file_.Commit();
  if (committed.ok()) return true;
  // A folder in the way is said in the words the input's own folder is,
  // on every system: Windows would say no more than "access denied".
  error = IsFolder(path_) ? "is a folder" : ErrorText(committed);
  return false;
}

std::string ReplacingSink::WriteError() const {
  return write_failure_.ok() ? std::string() : ErrorText(write_failure_);
}

}  // namespace psion
