// The break on Windows: Ctrl-Break, or a Ctrl-C that reaches the process as
// an event rather than as a key (another program's GenerateConsoleCtrlEvent,
// or a console that keeps Ctrl-C for itself). It is only noted here and
// acted on at the next key read or screen write. The handler runs on a
// thread of its own, which the system starts for each event.
#pragma once

namespace psion::windows_break {

// Installs the handler. Call once, before the console changes its modes.
void Install();

// True once a break has arrived.
bool BreakRequested();

// An event object (a HANDLE) that is set when a break arrives, so that a
// wait on input can also wait for the break; null before Install().
void* BreakEvent();

}  // namespace psion::windows_break
