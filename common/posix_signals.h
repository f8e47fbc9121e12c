// Process signals as the console sees them. The break (SIGINT, or SIGQUIT
// from the terminal's quit key) is only noted here and acted on at the next
// key read or screen write. SIGTERM and SIGHUP end the process at once, with
// the terminal put back into the mode it had. SIGPIPE and SIGXFSZ are
// ignored, so that their writes fail instead.
#pragma once

#include <termios.h>

namespace psion::signals {

// Installs the handlers. Call once, before the terminal goes raw.
void Install();

// True once a break has arrived.
bool BreakRequested();

// A descriptor that becomes readable when a break arrives, so that a wait
// on input can also wait for the break.
int BreakWakeFd();

// Names the terminal mode that SIGTERM and SIGHUP restore before the
// process dies; Forget() when the mode has been restored normally.
void RememberTerminal(int fd, const termios& mode);
void ForgetTerminal();

}  // namespace psion::signals
