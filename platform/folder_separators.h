// How this system writes a file name's folder part: the characters that
// end one. Each platform gives its own (posix_names.cc, windows_names.cc).
#pragma once

#include <string_view>

namespace psion {

// "/" on POSIX; "\", "/" and a drive's ":" on Windows.
std::string_view FolderSeparators();

}  // namespace psion
