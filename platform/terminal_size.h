// What inkpeek needs to know of the terminal on standard output, to draw a
// picture there at the right size.
#pragma once

namespace psion {

struct TerminalInfo {
  bool present = false;  // standard output is a terminal
  int columns = 80;
  int rows = 24;
  // The size of a character cell in pixels, 0 when the terminal does not say.
  int cell_width = 0;
  int cell_height = 0;
};

TerminalInfo QueryTerminal();

}  // namespace psion
