// Process signals as the console sees them. The break (SIGINT, or SIGQUIT
// from the terminal's quit key) is only noted here and acted on at the next
// key read or screen write. So is SIGCONT, after which the console sets its
// terminal's mode again: a shell may have put its own mode in place while
// the process was stopped. SIGTERM and SIGHUP end the process at once, with
// the terminal put back into the mode it had. SIGPIPE and SIGXFSZ are
// ignored, so that their writes fail instead.
#pragma once

#include <termios.h>

namespace psion::signals {

// Installs the handlers. Call once, before the terminal goes raw.
void Install();

// True once a break has arrived.
bool BreakRequested();

// True once after each continue (SIGCONT).
bool TakeContinued();

// A descriptor that becomes readable when a break or a continue arrives,
// so that a wait on input can also wait for them. TakeContinued empties it.
int WakeFd();

// Names the terminal mode that SIGTERM and SIGHUP restore before the
// process dies; Forget() when the mode has been restored normally.
void RememberTerminal(int fd, const termios& mode);
void ForgetTerminal();

}  // namespace psion::signals
