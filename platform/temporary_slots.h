// The slots of the temporary PICs being written, one per writer, shared by
// the file layer (picture_file.cc) and what ends the process at a signal or
// a console break (posix_signals_road.cc, windows_signals_road.cc), which
// reads them without a lock: each slot's state says whether its name may be
// removed.
#pragma once

#include <atomic>
#include <thread>

namespace psion {

enum SlotState : int {
  kFree = 0,
  kCreating = 1,  // the name is set, the file may or may not exist yet
  kWritten = 2,   // the file exists under the name: a signal removes it
  kRenaming = 3,  // the rename, or the writer's removal, is under way: a signal waits
  kRemoving = 4,  // a signal is removing the file, and ends the process
};

struct TemporarySlot {
  std::atomic<int> state{kFree};
  // The temporary's name, valid while the state is not kFree.
  std::atomic<const char*> path{nullptr};
};

// REQUIRES: 0 <= slot < kMaxWriters (picture_file.h).
TemporarySlot& SlotOf(int slot);

// The writer's step out of kWritten to `to`. A signal may have taken the
// slot first (kWritten to kRemoving), and then its name must stay as it is
// until the process ends, which it does at once: the writer waits for it.
inline void LeaveWritten(TemporarySlot& slot, int to) {
  int written = kWritten;
  if (slot.state.compare_exchange_strong(written, to)) return;
  for (;;) std::this_thread::yield();
}

// The signal's step: takes the slot if it holds a written file, once any
// creation or rename under way has ended; true when it did, and then the
// name is the signal's to remove.
inline bool TakeWritten(TemporarySlot& slot) {
  for (;;) {
    int state = slot.state.load();
    if (state == kCreating || state == kRenaming) continue;
    if (state != kWritten) return false;
    if (slot.state.compare_exchange_strong(state, kRemoving)) return true;
  }
}

}  // namespace psion
