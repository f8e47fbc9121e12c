#include "inkpeek/replacing_file.h"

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

Status ReplacingFile::Create(const std::string& path) {
  path_ = path;
  Status created;
  // Held, so that no signal comes between the file's creation and its
  // marking: one that arrives during the open waits until it is marked.
  WithSignalsHeld([&] { created = CreateTemporary(); });
  if (!created.ok()) temporary_.clear();
  return created;
}

Status ReplacingFile::CreateTemporary() {
  for (int n = 0; n < kTemporaryTries; ++n) {
    temporary_ = TemporaryName(path_, n);
    // Never a file that exists, so nothing of anyone's is overwritten.
    bool exists = false;
    PSION_TRY(file_.CreateNew(temporary_, exists));
    if (exists) continue;
    open_ = true;
    MarkForRemoval(temporary_.c_str());
    return Status::Ok();
  }
  return Status::Refused("no temporary name is free");
}

bool ReplacingFile::Write(std::span<const uint8_t> bytes) {
  if (!write_failure_.ok()) return false;
  write_failure_ = file_.Write(bytes);
  return write_failure_.ok();
}

Status ReplacingFile::Commit() {
  if (write_failure_.ok()) {
    write_failure_ = file_.Close();
    open_ = false;
  }
  if (!write_failure_.ok()) {
    Discard();
    return write_failure_;
  }
  const Status renamed = RenameFile(temporary_, path_, Where::Here());
  if (!renamed.ok()) {
    // A folder in the way is said in the words the input's own folder is,
    // on every system: Windows would say no more than "access denied".
    Status said = IsFolder(path_) ? Status::Refused("is a folder") : renamed;
    Discard();
    return said;
  }
  // Unmarked only once renamed: unmarked before, a signal in between would
  // leave the temporary file; now it removes a name that is gone.
  UnmarkForRemoval(temporary_.c_str());
  temporary_.clear();
  return Status::Ok();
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
