// inkpack: packs black-and-white RAW bitmaps into a Psion Series 3 PIC file.
#include "common/console.h"
#include "common/error_stop.h"
#include "common/posix_terminal.h"
#include "common/signals.h"
#include "inkpack/converter.h"

int main(int argc, char** argv) {
  psion::signals::Install();
  psion::PosixTerminal terminal;
  psion::Console console(terminal);
  const psion::Status status = psion::RunConverter(console, psion::FirstArgument(argc, argv));
  return psion::EndRun(status, terminal);
}
