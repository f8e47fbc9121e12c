// The temporaries of the outputs being written (replacing_file.h), removed
// when a signal ends the process: a break (SIGINT, SIGQUIT), SIGTERM or
// SIGHUP, or on Windows Ctrl-C, Ctrl-Break and the console's closing,
// while a temporary exists would otherwise leave it beside its final name.
// The portable part of a tool that ends at a signal rather than noting a
// break (inkpeek, inkroad); posix_signal_cleanup.cc, windows_signal_cleanup.cc.
#pragma once

#include <functional>
#include <thread>

namespace psion {

// Installs the handlers. Each removes every temporary being written and
// then ends the process by its signal, as the default action does, however
// many signals come at once; a rename under way ends first, so the output
// is whole. No temporary is created once a handler has begun. A signal
// ignored at the start stays ignored (SIGHUP under nohup). A write past a
// limit on a file's size fails instead of ending the process (SIGXFSZ is
// ignored). Call once, before anything is written.
void RemoveTemporariesOnSignals();

// For a tool that goes on after one output fails (inkroad): a write to a
// closed pipe fails that write alone (SIGPIPE is ignored), and a drive that
// is not ready fails the call at once rather than asking in a message box.
void LetFailedCallsReturn();

// Starts `work` on a new thread with the handled signals blocked there, so
// that they arrive on the starting thread alone, whose handler may wait for
// a writer's step to end.
std::thread StartWorker(std::function<void()> work);

// Runs `step` with the handled signals held back on this thread until it
// returns, so that a handler never interrupts the step of a writer that it
// would wait for (temporary_slots.h).
void WithSignalsHeld(const std::function<void()>& step);

}  // namespace psion
