// inkroad's files over the platform's: SystemFile for the reads and the
// writes, the temporary name beside the PIC (temporary_name.h), and the
// slots that a signal reads (temporary_slots.h).
#include "platform/picture_file.h"

#include "platform/error_text.h"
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
std::string CreateTemporary(const std::string& path, TemporarySlot& slot, SystemFile& file,
                            std::string& temporary) {
  for (int n = 0; n < kTemporaryTries; ++n) {
    temporary = TemporaryName(path, n);
    slot.path.store(temporary.c_str());
    slot.state.store(kCreating);
    // Never a file that exists, so nothing of anyone's is overwritten.
    bool exists = false;
    const Status created = file.CreateNew(temporary, exists, Where::Here());
    if (created.ok() && !exists) {
      slot.state.store(kWritten);
      return "";
    }
    slot.state.store(kFree);
    if (!created.ok()) return ErrorText(created);
  }
  return "no temporary name is free beside it";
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

// Why nothing may be written at `path`, or kNone.
Placed Refusal(const std::string& path) {
  FileFacts facts;
  const Status looked = LookAtFile(path, facts, Where::Here());
  if (!looked.ok()) return {PlaceFault::kCannotWrite, ErrorText(looked)};
  if (!facts.exists) return {};
  if (facts.kind != FileKind::kRegular) return {PlaceFault::kFolderInTheWay, ""};
  bool allowed = false;
  const Status asked = MayWriteFile(path, allowed, Where::Here());
  if (!asked.ok()) return {PlaceFault::kCannotWrite, ErrorText(asked)};
  return allowed ? Placed{} : Placed{PlaceFault::kReadOnly, ""};
}

}  // namespace

FileBytes ReadWholeFile(const std::string& path, const std::string& other) {
  FileBytes file;
  SystemFile input;
  FileKind kind = FileKind::kOther;
  Status status = input.OpenReadOnly(path, kind, Where::Here());
  if (!status.ok()) {
    file.fault = status.number() == ErrorNumber::kFileNotFound
                     ? "no such file"
                     : "cannot be read: " + ErrorText(status);
    return file;
  }
  if (kind != FileKind::kRegular) {
    file.fault = kind == FileKind::kFolder ? "a folder, not a picture" : "not a regular file";
    return file;
  }
  if (!other.empty()) {
    const Status told = input.IsSameFileAs(other, file.is_other, Where::Here());
    if (!told.ok()) file.other_fault = ErrorText(told);
    if (file.is_other) ReadFirst(input, file.bytes);
    if (!told.ok() || file.is_other) return file;
  }
  int64_t size = 0;
  status = input.Size(size, Where::Here());
  if (status.ok()) status = ReadAll(input, size, file.bytes);
  if (!status.ok()) {
    file.bytes.clear();
    file.fault = "cannot be read: " + ErrorText(status);
    return file;
  }
  // Only read: a failure of the close has lost nothing.
  [[maybe_unused]] const Status closed = input.Close(Where::Here());
  file.ok = true;
  return file;
}

Placed PlaceFile(const std::string& path, std::span<const uint8_t> bytes, int slot_number) {
  if (Placed refused = Refusal(path); refused.fault != PlaceFault::kNone) return refused;
  TemporarySlot& slot = SlotOf(slot_number);
  SystemFile file;
  std::string temporary;
  if (std::string why = CreateTemporary(path, slot, file, temporary); !why.empty()) {
    return {PlaceFault::kCannotWrite, why};
  }
  Status status = file.Write(bytes, Where::Here());
  if (status.ok()) status = file.Close(Where::Here());
  const bool renaming = status.ok();
  if (renaming) {
    LeaveWritten(slot, kRenaming);
    status = RenameFile(temporary, path, Where::Here());
  }
  if (!status.ok()) {
    Discard(file, temporary, slot, renaming);
    return {PlaceFault::kCannotWrite, ErrorText(status)};
  }
  slot.state.store(kFree);
  return {};
}

}  // namespace psion
