#include "inkpeek/replacing_file.h"

#include "platform/error_text.h"
#include "platform/signal_cleanup.h"
#include "platform/temporary_name.h"

namespace psion {
namespace {

// How many temporary names are tried beside one final name.
constexpr int kTemporaryTries = 100;

bool IsFolder(const std::string& path) {
  SystemFile file;
  FileKind kind = FileKind::kOther;
  return file.OpenReadOnly(path, kind, Where::Here()).ok() && kind == FileKind::kFolder;
}

}  // namespace

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Create(const std::string& path, std::string& error) {
  path_ = path;
  bool created = false;
  // Held, so that no signal comes between the file's creation and its
  // marking: one that arrives during the open waits until it is marked.
  WithSignalsHeld([&] { created = CreateTemporary(error); });
  if (!created) temporary_.clear();
  return created;
}

bool ReplacingFile::CreateTemporary(std::string& error) {
  for (int n = 0; n < kTemporaryTries; ++n) {
    temporary_ = TemporaryName(path_, n);
    // Never a file that exists, so nothing of anyone's is overwritten.
    bool exists = false;
    const Status created = file_.CreateNew(temporary_, exists);
    if (!created.ok()) {
      error = ErrorText(created);
      return false;
    }
    if (exists) continue;
    open_ = true;
    MarkForRemoval(temporary_.c_str());
    return true;
  }
  error = "no temporary name is free";
  return false;
}

bool ReplacingFile::Write(std::span<const uint8_t> bytes) {
  if (!write_failure_.ok()) return false;
  write_failure_ = file_.Write(bytes);
  return write_failure_.ok();
}

bool ReplacingFile::Commit(std::string& error) {
  if (write_failure_.ok()) {
    write_failure_ = file_.Close();
    open_ = false;
  }
  if (!write_failure_.ok()) {
    error = ErrorText(write_failure_);
    Discard();
    return false;
  }
  const Status renamed = RenameFile(temporary_, path_, Where::Here());
  if (!renamed.ok()) {
    // A folder in the way is said in the words the input's own folder is,
    // on every system: Windows would say no more than "access denied".
    error = IsFolder(path_) ? "is a folder" : ErrorText(renamed);
    Discard();
    return false;
  }
  // Unmarked only once renamed: unmarked before, a signal in between would
  // leave the temporary file; now it removes a name that is gone.
  UnmarkForRemoval(temporary_.c_str());
  temporary_.clear();
  return true;
}

std::string ReplacingFile::WriteError() const {
  return write_failure_.ok() ? std::string() : ErrorText(write_failure_);
}

void ReplacingFile::Discard() {
  if (open_) file_.Abandon();
  open_ = false;
  if (!temporary_.empty()) {
    // A failure leaves a name that nothing more can be done about.
    [[maybe_unused]] const Status removed = RemoveFile(temporary_, Where::Here());
  }
  UnmarkForRemoval(temporary_.c_str());
  temporary_.clear();
}

}  // namespace psion
