// Standard output and error on a POSIX system: a terminal takes UTF-8 and
// VT sequences as they are, and nothing is changed.
#include "platform/console_output.h"

namespace psion {

ConsoleOutput::ConsoleOutput() = default;

ConsoleOutput::~ConsoleOutput() = default;

}  // namespace psion
