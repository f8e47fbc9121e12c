// How Windows writes and compares file names: either slash ends a folder,
// and so does the ":" after a drive letter ("a:scan.raw" is scan.raw in
// drive A's current folder); names are one whatever their case.
#include <windows.h>

#include <string>

#include "platform/file_name_compare.h"
#include "platform/folder_separators.h"
#include "platform/windows_text.h"

namespace psion {

std::string_view FolderSeparators() { return "\\/:"; }

bool SameNameInFolder(std::string_view a, std::string_view b) {
  const std::wstring wide_a = WideFromUtf8(a);
  const std::wstring wide_b = WideFromUtf8(b);
  return CompareStringOrdinal(wide_a.c_str(), static_cast<int>(wide_a.size()), wide_b.c_str(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace psion
