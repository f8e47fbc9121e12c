#include "inkroad/output_folder.h"

#include "platform/system_file.h"

namespace psion {

Status CheckOutputFolder(const std::string& folder) {
  FileFacts facts;
  const Status looked = LookAtFile(folder, facts, Where::Here());
  if (!looked.ok()) return looked.Within("cannot be looked at: ");
  if (!facts.exists) return Status::Refused("no such folder");
  if (facts.kind != FileKind::kFolder) return Status::Refused("not a folder");
  bool allowed = false;
  const Status asked = MayWriteInFolder(folder, allowed, Where::Here());
  if (!asked.ok()) return asked.Within("cannot be written: ");
  return allowed ? Status::Ok() : Status::Refused("cannot be written: permission denied");
}

}  // namespace psion
