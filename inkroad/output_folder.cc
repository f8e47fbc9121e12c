#include "inkroad/output_folder.h"

#include "platform/error_text.h"
#include "platform/system_file.h"

namespace psion {

std::string OutputFolderFault(const std::string& folder) {
  FileFacts facts;
  Status status = LookAtFile(folder, facts, Where::Here());
  if (!status.ok()) return "cannot be looked at: " + ErrorText(status);
  if (!facts.exists) return "no such folder";
  if (facts.kind != FileKind::kFolder) return "not a folder";
  bool allowed = false;
  status = MayWriteInFolder(folder, allowed, Where::Here());
  if (!status.ok()) return "cannot be written: " + ErrorText(status);
  return allowed ? "" : "cannot be written: permission denied";
}

}  // namespace psion
