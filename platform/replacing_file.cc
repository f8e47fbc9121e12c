#include "platform/replacing_file.h"

#include "platform/signal_cleanup.h"
#include "platform/temporary_name.h"

namespace psion {
namespace {

// How many temporary names are tried beside one final name.
constexpr int kTemporaryTries = 100;

}  // namespace

ReplacingFile::ReplacingFile(int slot) : slot_(SlotOf(slot)) {}

ReplacingFile::~ReplacingFile() { Discard(); }

Status ReplacingFile::Create(const std::string& path, Where where) {
  path_ = path;
  for (int n = 0; n < kTemporaryTries; ++n) {
    bool exists = false;
    PSION_TRY(CreateUnder(n, exists, where));
    if (!exists) return Status::Ok();
  }
  no_name_free_ = true;
  return Status::Error(ErrorNumber::kGeneralFailure, where);
}

// Creates the `number`th temporary name, or sets `exists`; on any failure
// the slot is free again and there is no temporary.
Status ReplacingFile::CreateUnder(int number, bool& exists, Where where) {
  temporary_ = TemporaryName(path_, number);
  Status created;
  WithSignalsHeld([&] {
    BeginCreating(slot_, temporary_.c_str());
    created = file_.CreateNew(temporary_, exists, where);
    EndCreating(slot_, created.ok() && !exists);
  });
  if (!created.ok() || exists) temporary_.clear();
  return created;
}

Status ReplacingFile::Write(std::span<const uint8_t> bytes, Where where) {
  if (failure_.ok()) failure_ = file_.Write(bytes, where);
  return failure_;
}

Status ReplacingFile::Close(Where where) {
  if (failure_.ok()) failure_ = file_.Close(where);
  if (!failure_.ok()) Discard();
  return failure_;
}

Status ReplacingFile::Commit(Where where) {
  if (!Close(where).ok()) return failure_;
  failure_ = Rename(where);
  return failure_;
}

// Renames the closed temporary to the final name, or removes it when that
// fails; held throughout, so that a signal finds the temporary or the whole
// file, and never a writer's step half done.
Status ReplacingFile::Rename(Where where) {
  Status renamed;
  WithSignalsHeld([&] {
    LeaveWritten(slot_);
    renamed = RenameFile(temporary_, path_, where);
    if (!renamed.ok()) RemoveTemporary();
    FreeSlot(slot_);
  });
  temporary_.clear();
  return renamed;
}

void ReplacingFile::Discard() {
  if (temporary_.empty()) return;
  WithSignalsHeld([&] {
    LeaveWritten(slot_);
    RemoveTemporary();
    FreeSlot(slot_);
  });
  temporary_.clear();
}

void ReplacingFile::RemoveTemporary() {
  file_.Abandon();
  // A failure leaves a name that nothing more can be done about.
  [[maybe_unused]] const Status removed = RemoveFile(temporary_, Where::Here());
}

}  // namespace psion
