// The command line on Windows: the process's own in UTF-16, not argv,
// which the C runtime gives in the system's code page and where a letter
// that the code page lacks is lost.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/windows_text.h"

namespace psion {

std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return {};
  std::vector<std::string> utf8;
  for (int i = 1; i < count; ++i) utf8.push_back(Utf8FromWide(arguments[i]));
  LocalFree(arguments);
  return utf8;
}

}  // namespace psion
