// The plan loop of every fault matrix: after a clean run has told its
// calls, each call in turn is failed with each errno it can meet, then
// interrupted (EINTR), then, where it moves bytes, cut short; a check of
// the matrix's own looks at each run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tests/faults/road.h"

namespace psion::testing {

// One run of a matrix: call `number` (from 1) of the clean run, `call`,
// under `plan`.
struct PlannedRun {
  size_t number = 0;
  const Call* call = nullptr;
  std::string plan;   // "call=N,errno=EIO", "call=N,eintr", "call=N,short"
  std::string error;  // the errno's name; empty for an interruption or a cut
};

struct Matrix {
  std::string name;  // in the line that counts the cases
  // The errnos that a call can meet.
  std::function<std::vector<std::string>(const Call&)> errors_of;
  // Calls to leave alone (those that a road's own plan fails already).
  std::function<bool(size_t number)> skip = [](size_t) { return false; };
};

// Whether `call` moves bytes, and so can be cut short.
bool Moves(const Call& call);

// Runs `check` on every plan for each call of `clean`, under a trace of
// the plan, and prints how many calls and cases there were.
void ForEveryPlan(const Matrix& matrix, const std::vector<Call>& clean,
                  const std::function<void(const PlannedRun&)>& check);

}  // namespace psion::testing
