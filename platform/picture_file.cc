// inkroad's files over the platform's: a ReplacingFile for each PIC.
#include "platform/picture_file.h"

#include "platform/replacing_file.h"
#include "platform/system_file.h"

namespace psion {
namespace {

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

// Writes `pieces` as a replacing file in `slot` and renames it to `path`.
Status WriteAndRename(const std::string& path, std::span<const std::span<const uint8_t>> pieces,
                      int slot) {
  ReplacingFile file(slot);
  Status status = file.Create(path, Where::Here());
  if (file.no_name_free()) return Status::Refused("no temporary name is free beside it");
  for (size_t i = 0; status.ok() && i < pieces.size(); ++i) {
    status = file.Write(pieces[i], Where::Here());
  }
  if (status.ok()) status = file.Commit(Where::Here());
  return status;
}

}  // namespace

Status PlaceFile(const std::string& path, std::span<const uint8_t> bytes, int slot) {
  const std::span<const uint8_t> pieces[] = {bytes};
  return PlacePieces(path, pieces, slot);
}

Status PlacePieces(const std::string& path, std::span<const std::span<const uint8_t>> pieces,
                   int slot) {
  PSION_TRY(Refusal(path));
  return WriteAndRename(path, pieces, slot).Within("cannot write " + path + ": ");
}

}  // namespace psion
