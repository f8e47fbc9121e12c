// tonesift: slices a gray-scale RAW image into a black and a gray plane.
#include "common/console.h"
#include "common/error_stop.h"
#include "common/posix_terminal.h"
#include "common/signals.h"
#include "tonesift/slicer.h"

int main(int argc, char** argv) {
  psion::signals::Install();
  psion::PosixTerminal terminal;
  psion::Console console(terminal);
  const psion::Status status = psion::RunSlicer(console, psion::FirstArgument(argc, argv));
  return psion::EndRun(status, terminal);
}
