// The slots of the temporary PICs being written, one per writer, shared by
// the file layer (picture_file.cc) and what ends the process at a signal or
// a console break (posix_signals_road.cc, windows_signals_road.cc), which
// reads them without a lock: each slot's state says whether its name may be
// removed.
#pragma once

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
  // The temporary's name, valid while the state is not kFree.
  std::atomic<const char*> path{nullptr};
};

// REQUIRES: 0 <= slot < kMaxWriters (picture_file.h).
TemporarySlot& SlotOf(int slot);

}  // namespace psion
