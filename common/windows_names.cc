// How Windows writes file names: either slash ends a folder, and so does
// the ":" after a drive letter ("a:scan.raw" is scan.raw in drive A's
// current folder).
#include "naming/names.h"

namespace psion {

std::string_view FolderSeparators() { return "\\/:"; }

}  // namespace psion
