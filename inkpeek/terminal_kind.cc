/*
 * Sorts a TERM value by its spelling alone.
 */
#include "inkpeek/terminal_kind.h"

namespace psion {

TerminalKind TerminalKindOf(const char* term) {
  const std::string_view name = term != nullptr ? term : "";
  if (name.empty() || name == "dumb") return TerminalKind::kPlain;
  // The size is tested first so that name[2] exists; "vt" alone is left to detection.
  if (name.size() > 2 && name.substr(0, 2) == "vt" && name[2] >= '0' && name[2] <= '9') {
    return TerminalKind::kInverse;
  }
  return TerminalKind::kDetected;
}

}  // namespace psion
