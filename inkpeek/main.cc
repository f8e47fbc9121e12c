// inkpeek: reads, checks and shows Psion Series 3 PIC files.
#include <iostream>
#include <string_view>
#include <vector>

#include "inkpeek/run.h"
#include "platform/signal_cleanup.h"
#include "platform/terminal_size.h"

int main(int argc, char** argv) {
  // The netpbm stream of "-" goes through std::cout: no need to keep it in
  // step with C's stdout, which nothing here uses.
  std::ios::sync_with_stdio(false);
  psion::RemoveMarkedFileOnSignals();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  psion::RunIo io{std::cout, std::cerr, psion::QueryTerminal()};
  return psion::RunInkpeek(arguments, io);
}
