// inkroad's run: the command line, each picture's road on a few threads,
// every PIC placed whole, the messages, and a look with inkpeek.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace psion {

struct RoadIo {
  std::function<void(std::string_view)> out;  // standard output
  std::function<void(std::string_view)> err;  // standard error
  // Writes the PIC of -o - to standard output and closes it: the first
  // failure of a write or of the close, or Ok when all of it arrived.
  std::function<Status(std::span<const uint8_t> pic)> pic_out;
  bool out_is_terminal = false;
  bool err_is_terminal = false;
  unsigned processors = 1;
  // Draws one PIC; a failure says why it could not, in words. Empty where
  // the system draws none.
  std::function<Status(const std::string& pic)> show;
};

// Runs inkroad on `arguments` (without the program's name); returns the
// exit status: 0 when every PIC was made, 1 when some were not, 2 for a
// wrong command line or a folder of -d that cannot take the PICs. Call from a thread started by
// StartWorker (platform/signal_cleanup.h): a signal's handler may wait for its workers.
int RunInkroad(const std::vector<std::string_view>& arguments, const RoadIo& io);

}  // namespace psion
