// What a test build may do to one system call of the seam (posix_calls.h):
// nothing, fail it with an errno (EINTR for an interruption), or cut it
// short. The plan is the test's, taken from the environment at the first
// call (posix_fault_plan.cc); a release build has none (posix_no_faults.cc)
// and every call goes through untouched.
#pragma once

namespace psion::sys {

struct Planned {
  enum class Kind { kNone, kFail, kShort };
  Kind kind = Kind::kNone;
  int error = 0;  // the errno that a kFail returns
};

// Counts one more call of `name` (on `path`, or nullptr) and returns what
// is planned for it.
Planned PlanCall(const char* name, const char* path);

// Notes how the call just counted ended: the descriptor it used (-1 when
// it made one), the bytes it was asked to move, its result and errno, and
// the path it named (or nullptr).
void NoteResult(int fd, long long asked, long long result, int error, const char* path);

}  // namespace psion::sys
