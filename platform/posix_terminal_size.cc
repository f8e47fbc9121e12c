// The terminal on standard output on a POSIX system. Asked directly, not
// through the fault seam: a failure here only means "no terminal", which
// changes what is drawn but never ends a job.
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/terminal_size.h"

namespace psion {

TerminalInfo QueryTerminal() {
  TerminalInfo info;
  if (isatty(STDOUT_FILENO) == 0) return info;
  info.present = true;
  winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return info;
  if (size.ws_col > 0) info.columns = size.ws_col;
  if (size.ws_row > 0) info.rows = size.ws_row;
  if (size.ws_col > 0 && size.ws_row > 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0) {
    info.cell_width = size.ws_xpixel / size.ws_col;
    info.cell_height = size.ws_ypixel / size.ws_row;
  }
  return info;
}

}  // namespace psion
