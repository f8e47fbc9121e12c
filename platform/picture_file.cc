// inkroad's files over the platform's: SystemFile for the reads and the
// writes, the temporary name beside the PIC (temporary_name.h), and the
// slots that a signal reads (temporary_slots.h).
#include "platform/picture_file.h"

#include "platform/system_file.h"
#include "platform/temporary_name.h"
#include "platform/temporary_slots.h"

namespace psion {
namespace {

// How many temporary names are tried beside one PIC.
constexpr int kTemporaryTries = 100;

// Reads the rest of `file`, whose size was `size` when it was opened.
Status ReadAll(SystemFile& file, int64_t size, std::vector<uint8_t>& bytes) {
  bytes.resize(static_cast<size_t>(size));
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(bytes.size() + 65536);  // a file that grew
    size_t n = 0;
    PSION_TRY(file.Read(std::span(bytes).subspan(got), n, Where::Here()));
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return Status::Ok();
}

// The file's first kFirstBytes, or as many as it holds and can be read.
void ReadFirst(SystemFile& file, std::vector<uint8_t>& bytes) {
  bytes.resize(kFirstBytes);
  size_t got = 0;
  for (size_t n = 1; n > 0 && got < bytes.size(); got += n) {
    // A failure only leaves the kind untold: nothing else was asked of it.
    if (!file.Read(std::span(bytes).subspan(got), n, Where::Here()).ok()) n = 0;
  }
  bytes.resize(got);
}

// A new file under the first free temporary name beside `path`, marked in
// `slot` as written once it exists; else why not, with the slot free again.
Status CreateTemporary(const std::string& path, TemporarySlot& slot, SystemFile& file,
                       std::string& temporary) {
  for (int n = 0; n < kTemporaryTries; ++n) {
    temporary = TemporaryName(path, n);
    slot.path.store(temporary.c_str());
    slot.state.store(kCreating);
    // Never a file that exists, so nothing of anyone's is overwritten.
    bool exists = false;
    Status created = file.CreateNew(temporary, exists, Where::Here());
    if (created.ok() && !exists) {
      slot.state.store(kWritten);
      return Status::Ok();
    }
    slot.state.store(kFree);
    if (!created.ok()) return created;
  }
  return Status::Refused("no temporary name is free beside it");
}

// Gives up the temporary: closed, removed, its slot free. `renaming` when
// the slot is past kWritten.
void Discard(SystemFile& file, const std::string& temporary, TemporarySlot& slot, bool renaming) {
  // Held from here, so that a signal no longer removes the name.
  if (!renaming) LeaveWritten(slot, kRenaming);
  // Failures here leave nothing more to do.
  [[maybe_unused]] const Status closed = file.Close(Where::Here());
  [[maybe_unused]] const Status removed = RemoveFile(temporary, Where::Here());
  slot.state.store(kFree);
}

// Why nothing may be written at `path`, or Ok.
Status Refusal(const std::string& path) {
  FileFacts facts;
  const Status looked = LookAtFile(path, facts, Where::Here());
  if (!looked.ok()) return looked.Within("cannot write " + path + ": ");
  if (!facts.exists) return Status::Ok();
  if (facts.kind != FileKind::kRegular) {
    return Status::Refused(path + " is in the way: a folder, or not a file; nothing was written");
  }
  bool allowed = false;
  const Status asked = MayWriteFile(path, allowed, Where::Here());
  if (!asked.ok()) return asked.Within("cannot write " + path + ": ");
  if (allowed) return Status::Ok();
  return Status::Refused(
      path + " is read-only and stays as it is (as inkpack refuses it: access denied)",
      ErrorNumber::kAccessDenied);
}

// Opens `path` for reading, a regular file alone.
Status OpenPicture(SystemFile& input, const std::string& path) {
  FileKind kind = FileKind::kOther;
  const Status status = input.OpenReadOnly(path, kind, Where::Here());
  if (status.number() == ErrorNumber::kFileNotFound) {
    return Status::Refused("no such file", ErrorNumber::kFileNotFound);
  }
  if (!status.ok()) return status.Within("cannot be read: ");
  if (kind == FileKind::kFolder) return Status::Refused("a folder, not a picture");
  if (kind != FileKind::kRegular) return Status::Refused("not a regular file");
  return Status::Ok();
}

// Writes `bytes` to the temporary in `slot` and renames it to `path`.
Status WriteAndRename(const std::string& path, std::span<const uint8_t> bytes,
                      TemporarySlot& slot) {
  SystemFile file;
  std::string temporary;
  PSION_TRY(CreateTemporary(path, slot, file, temporary));
  Status status = file.Write(bytes, Where::Here());
  if (status.ok()) status = file.Close(Where::Here());
  const bool renaming = status.ok();
  if (renaming) {
    LeaveWritten(slot, kRenaming);
    status = RenameFile(temporary, path, Where::Here());
  }
  if (!status.ok()) {
    Discard(file, temporary, slot, renaming);
    return status;
  }
  slot.state.store(kFree);
  return Status::Ok();
}

}  // namespace

Status ReadWholeFile(const std::string& path, FileBytes& file, const std::string& other) {
  SystemFile input;
  PSION_TRY(OpenPicture(input, path));
  if (!other.empty()) {
    const Status told = input.IsSameFileAs(other, file.is_other, Where::Here());
    if (!told.ok()) return told.Within("cannot write " + other + ": ");
    if (file.is_other) {
      ReadFirst(input, file.bytes);
      return Status::Ok();
    }
  }
  int64_t size = 0;
  Status status = input.Size(size, Where::Here());
  if (status.ok()) status = ReadAll(input, size, file.bytes);
  if (!status.ok()) {
    file.bytes.clear();
    return status.Within("cannot be read: ");
  }
  // Only read: a failure of the close has lost nothing.
  [[maybe_unused]] const Status closed = input.Close(Where::Here());
  return Status::Ok();
}

Status PlaceFile(const std::string& path, std::span<const uint8_t> bytes, int slot_number) {
  PSION_TRY(Refusal(path));
  return WriteAndRename(path, bytes, SlotOf(slot_number)).Within("cannot write " + path + ": ");
}

}  // namespace psion
