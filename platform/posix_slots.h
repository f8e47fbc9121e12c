// The slots of the temporaries being written, shared by the file layer and
// the signal handler (posix_signals_road.cc).
#pragma once

#include <limits.h>

#include <atomic>

namespace psion {

enum SlotState : int {
  kFree = 0,
  kCreating = 1,  // the name is set, the file may or may not exist yet
  kWritten = 2,   // the file exists under the name: a signal removes it
  kRenaming = 3,  // the rename is under way: a signal waits for it
};

struct TemporarySlot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};

TemporarySlot& SlotOf(int slot);

}  // namespace psion
