// How POSIX systems write file names.
#include "platform/folder_separators.h"

namespace psion {

std::string_view FolderSeparators() { return "/"; }

}  // namespace psion
