#include "tests/faults/plan_loop.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace psion::testing {

bool Moves(const Call& call) {
  return call.name == "read" || call.name == "pread" || call.name == "write" ||
         call.name == "pwrite" || call.name == "copy_file_range";
}

void ForEveryPlan(const Matrix& matrix, const std::vector<Call>& clean,
                  const std::function<void(const PlannedRun&)>& check) {
  size_t cases = 0;
  for (size_t number = 1; number <= clean.size(); ++number) {
    if (matrix.skip(number)) continue;
    const Call& call = clean[number - 1];
    const std::string prefix = "call=" + std::to_string(number) + ",";
    std::vector<PlannedRun> runs;
    for (const std::string& error : matrix.errors_of(call)) {
      runs.push_back({number, &call, prefix + "errno=" + error, error});
    }
    runs.push_back({number, &call, prefix + "eintr", ""});
    if (Moves(call)) runs.push_back({number, &call, prefix + "short", ""});
    for (const PlannedRun& run : runs) {
      SCOPED_TRACE(run.plan + " (" + call.name + " " + call.path + " fd " +
                   std::to_string(call.fd) + ")");
      check(run);
      ++cases;
    }
  }
  std::printf("%s: K = %zu calls, %zu cases\n", matrix.name.c_str(), clean.size(), cases);
}

}  // namespace psion::testing
