#include "platform/temporary_slots.h"

#include <array>
#include <thread>

namespace psion {
namespace {

// The handler reads the slots through lock-free atomics: a signal sees a
// whole state and a whole name or none.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<const char*>::is_always_lock_free);

std::array<TemporarySlot, kMaxWriters> g_slots;
std::atomic<bool> g_ending{false};

[[noreturn]] void WaitForTheEnd() {
  for (;;) std::this_thread::yield();
}

// Takes `slot` if it holds a written file, once any creation or rename
// under way has ended; true when it did, and then the name is the
// handler's to remove.
bool TakeWritten(TemporarySlot& slot) {
  for (;;) {
    int state = slot.state.load();
    if (state == kCreating || state == kRenaming) continue;
    if (state != kWritten) return false;
    if (slot.state.compare_exchange_strong(state, kRemoving)) return true;
  }
}

}  // namespace

TemporarySlot& SlotOf(int slot) { return g_slots[static_cast<size_t>(slot)]; }

void BeginCreating(TemporarySlot& slot, const char* path) {
  slot.path.store(path);
  slot.state.store(kCreating);
  // The state is set before the flag is read, and the handler sets the flag
  // before it reads the states (all in one order): either it sees this
  // creation and waits for it, or this sees the flag and creates nothing.
  if (!g_ending.load()) return;
  slot.state.store(kFree);
  WaitForTheEnd();
}

void EndCreating(TemporarySlot& slot, bool created) {
  slot.state.store(created ? kWritten : kFree);
}

void LeaveWritten(TemporarySlot& slot) {
  int written = kWritten;
  if (!slot.state.compare_exchange_strong(written, kRenaming)) WaitForTheEnd();
}

void FreeSlot(TemporarySlot& slot) { slot.state.store(kFree); }

void RemoveEveryTemporary(void (*remove)(const char* path)) {
  g_ending.store(true);
  for (TemporarySlot& slot : g_slots) {
    // A file being created is let be created, and a rename let end, so
    // that the one is removed and the other gives a whole file: each is a
    // step on a writer's thread that this handler never interrupts.
    if (TakeWritten(slot)) remove(slot.path.load());
  }
}

}  // namespace psion
