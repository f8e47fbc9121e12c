// Whether two names in one folder are one entry there, as this system's
// file systems compare names. Each platform gives its own (posix_names.cc,
// windows_names.cc).
#pragma once

#include <string_view>

namespace psion {

// True when `a` and `b`, names without a folder part, name one entry of a
// folder: byte for byte on POSIX; on Windows without regard to case, as
// the system compares names (CompareStringOrdinal).
bool SameNameInFolder(std::string_view a, std::string_view b);

}  // namespace psion
