// The slots of the temporaries being written, one per writer, shared by
// the replacing files (replacing_file.cc) and the signal cleanup
// (posix_signal_cleanup.cc, windows_signal_cleanup.cc), whose handler reads
// them without a lock: each slot's state says whether its name may be
// removed. Once the handler has begun, no temporary is created any more.
#pragma once

#include <atomic>

namespace psion {

// The most writers at once: inkroad's workers, each with a slot of its own.
inline constexpr int kMaxWriters = 64;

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

// REQUIRES: 0 <= slot < kMaxWriters.
TemporarySlot& SlotOf(int slot);

// The writer's steps. Each step that sets kCreating or kRenaming, and the
// step that ends it, runs with the signals held on the writer's thread
// (signal_cleanup.h's WithSignalsHeld), so that a handler that runs there
// never waits for the writer it interrupted.
//
// Sets `path` as the name about to be created in `slot`. Once a signal's
// handler has begun, this never returns: the process is ending, and the
// handler may already have looked at the slot.
// REQUIRES: `path` stays valid and unchanged until the slot is free again.
void BeginCreating(TemporarySlot& slot, const char* path);
// Ends the creation: kWritten when the file was made, else kFree.
void EndCreating(TemporarySlot& slot, bool created);
// The step out of kWritten to kRenaming. A signal may have taken the slot
// first (kWritten to kRemoving), and then its name must stay as it is
// until the process ends, which it does at once: this never returns.
void LeaveWritten(TemporarySlot& slot);
void FreeSlot(TemporarySlot& slot);

// The handler's step: stops every creation yet to begin, then removes, by
// `remove`, each temporary that exists, once any creation or rename under
// way has ended. Async-signal-safe, as `remove` must be.
void RemoveEveryTemporary(void (*remove)(const char* path));

}  // namespace psion
