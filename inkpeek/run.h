// One run of inkpeek: list, write or show the pictures of PIC files.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "platform/terminal_size.h"

namespace psion {

// Exit statuses.
inline constexpr int kSound = 0;
inline constexpr int kFaults = 1;   // a file has faults; the job is done
inline constexpr int kNotDone = 2;  // the job could not be done

struct RunIo {
  std::ostream& out;  // the listing, or the netpbm stream of "-"
  std::ostream& err;  // messages: "inkpeek: FILE: ..."
  TerminalInfo terminal;
};

// `arguments` excludes the program's name. Returns the exit status.
int RunInkpeek(std::span<const std::string_view> arguments, RunIo& io);

}  // namespace psion
