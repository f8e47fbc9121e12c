// How a signal ends inkroad: SIGINT, SIGTERM and SIGHUP remove every
// temporary PIC being written (platform/picture_file.h) and end the process
// at once by the signal, as its default action does; a rename under way is
// let finish, so the PIC is whole. SIGPIPE is ignored: a closed pipe on
// standard output fails that write alone.
#pragma once

#include <functional>
#include <thread>

namespace psion {

// Installs the handlers. A signal ignored at the start stays ignored.
void InstallRoadSignals();

// Starts `work` on a new thread with the handled signals blocked there, so
// that they arrive on the starting thread alone, whose handler may wait for
// a worker's step to end.
std::thread StartWorker(std::function<void()> work);

}  // namespace psion
