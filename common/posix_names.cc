// How POSIX systems write file names.
#include "naming/names.h"

namespace psion {

std::string_view FolderSeparators() { return "/"; }

}  // namespace psion
