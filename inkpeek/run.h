// One run of inkpeek: list, write or show the pictures of PIC files.
#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string_view>

#include "platform/status.h"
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
  // The first failure of `out`'s writes, where `out` can tell it; empty
  // where it cannot.
  std::function<Status()> out_failure;
  // Set once the run has said that `out` cannot be written.
  bool out_failure_said = false;
  // Set once the run has warned that the drawing is not libchafa's.
  bool fallback_said = false;
};

// `arguments` excludes the program's name. Returns the exit status.
int RunInkpeek(std::span<const std::string_view> arguments, RunIo& io);

// The exit status of a run that returned `status`, once its standard
// output has been closed with `closed`: a failure of it there or before
// means that what the run wrote did not all arrive, and the job is not
// done. Its reason is said, unless the run has said so already.
int EndOfOutput(int status, const Status& closed, RunIo& io);

}  // namespace psion
