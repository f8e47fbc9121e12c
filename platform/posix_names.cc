// How POSIX systems write and compare file names.
#include "platform/file_name_compare.h"
#include "platform/folder_separators.h"

namespace psion {

std::string_view FolderSeparators() { return "/"; }

bool SameNameInFolder(std::string_view a, std::string_view b) { return a == b; }

}  // namespace psion
