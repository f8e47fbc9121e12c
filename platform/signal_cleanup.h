// The temporary file of an output being written, removed when a signal
// ends the process: a break (SIGINT, SIGQUIT), SIGTERM or SIGHUP between
// the file's creation and its rename would otherwise leave it beside the
// final name.
// The portable part of a tool that ends at a signal rather than noting a
// break (inkpeek); posix_signal_cleanup.cc, windows_signal_cleanup.cc.
#pragma once

#include <functional>

namespace psion {

// Installs the handlers. Each removes the marked file, if any, and then
// ends the process by its signal as the default action does, however many
// signals come at once. A signal ignored at the start stays ignored (SIGHUP
// under nohup). A write past a limit on a file's size fails instead of
// ending the process (SIGXFSZ is ignored). Call once, before anything is
// written.
void RemoveMarkedFileOnSignals();

// Marks `path` as the one file a signal removes, in place of any other.
// REQUIRES: `path` stays valid and unchanged until UnmarkForRemoval(path).
void MarkForRemoval(const char* path);

// Forgets `path` if it is the marked file.
void UnmarkForRemoval(const char* path);

// Runs `step` with the signals held back until it returns, so that a file
// that `step` creates and marks is never left between the two.
void WithSignalsHeld(const std::function<void()>& step);

}  // namespace psion
