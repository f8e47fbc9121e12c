// Standard output and standard error made ready for a command-line tool's
// text (inkpeek's): bytes in UTF-8, lines ended by "\n" alone, and, on a
// console, VT escape sequences in 24-bit colour for its drawings. POSIX
// terminals take them as they are. On Windows the console's output code
// page becomes UTF-8 and standard output's console takes VT sequences
// (ENABLE_VIRTUAL_TERMINAL_PROCESSING), both given back as they were when
// this ends, and also when Ctrl-C, Ctrl-Break or the console's closing
// ends the process; standard error writes its bytes as they are, with no
// CR put before each LF, as standard output does.
#pragma once

namespace psion {

class ConsoleOutput {
 public:
  // Call once, at the start, before anything is written.
  ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;
  // Trivial on POSIX alone: Windows gives the console back here.
  ~ConsoleOutput();  // NOLINT(performance-trivially-destructible)
};

}  // namespace psion
