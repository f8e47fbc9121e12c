// The release build's plan: no call is ever touched, and nothing is noted.
#include "platform/posix_fault_plan.h"

namespace psion::sys {

Planned PlanCall(const char*, const char*) { return {}; }

void NoteResult(int, long long, long long, int, const char*) {}

}  // namespace psion::sys
