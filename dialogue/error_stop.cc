#include "dialogue/error_stop.h"

#include <cstdio>

namespace psion {

std::string ErrorStopLine(const Status& status) {
  if (status.ok() || status.is_finished() || status.is_break()) return "";
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03u at %04X:%04X.\r\n",
                static_cast<unsigned>(status.number()), status.site().file, status.site().line);
  return line;
}

int ExitStatus(const Status& status) {
  if (status.ok() || status.is_finished()) return 0;
  return static_cast<int>(status.number());  // kBreak is 255
}

}  // namespace psion
