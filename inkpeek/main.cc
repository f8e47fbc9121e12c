// inkpeek: reads, checks and shows Psion Series 3 PIC files.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "inkpeek/run.h"
#include "platform/command_line.h"
#include "platform/console_output.h"
#include "platform/signal_cleanup.h"
#include "platform/standard_output.h"
#include "platform/terminal_size.h"

int main(int argc, char** argv) {
  // Nothing here writes through C's stdio: the C++ streams need not keep
  // in step with it.
  std::ios::sync_with_stdio(false);
  const psion::ConsoleOutput console;
  psion::RemoveTemporariesOnSignals();
  // The listing and the netpbm stream of "-" go through the platform's
  // file, which keeps the first failure for the check at the end.
  psion::StandardOutput standard_output;
  std::ostream out(&standard_output);
  const std::vector<std::string> given = psion::CommandLineArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  psion::RunIo io{out, std::cerr, psion::QueryTerminal(),
                  [&standard_output] { return standard_output.failure(); }};
  const int status = psion::RunInkpeek(arguments, io);
  return psion::EndOfOutput(status, standard_output.Close(), io);
}
