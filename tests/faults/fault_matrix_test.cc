// Every system call of a road, failed, cut short and interrupted in turn.
// A failure must end in the error stop of its errno (or, where the tools
// answer it with a message, in that message), with the terminal given back,
// the input untouched, no scratch file left, and each output a beginning of
// the clean run's that holds at least what the clean run had written when
// it came to that call. A cut or an interruption must change nothing.
#include <fcntl.h>

#include <algorithm>
#include <regex>

#include "tests/faults/plan_loop.h"
#include "tests/faults/road.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

struct Errno {
  const char* name;
  int number;  // the error stop's
};

constexpr Errno kEio = {"EIO", 162};
constexpr Errno kEnospc = {"ENOSPC", 101};
constexpr Errno kEacces = {"EACCES", 5};
constexpr Errno kErofs = {"EROFS", 150};

constexpr Errno kEbadf = {"EBADF", 162};

// The errnos that `call` can meet.
std::vector<Errno> ErrorsOf(const Call& call) {
  if (call.name == "fcntl") return {kEbadf};
  std::vector<Errno> errors = {kEio};
  if (call.name == "write" || call.name == "pwrite" || call.name == "copy_file_range") {
    errors.push_back(kEnospc);
  }
  if (call.name == "open" || call.name == "mkostemp" || call.name == "access") {
    errors.push_back(kEacces);
    errors.push_back(kErofs);
  }
  return errors;
}

std::vector<std::string> ErrorNamesOf(const Call& call) {
  std::vector<std::string> names;
  for (const Errno& error : ErrorsOf(call)) names.push_back(error.name);
  return names;
}

// The error stop of the errno named `name`.
Errno ErrnoNamed(const std::string& name) {
  for (const Errno& error : {kEio, kEnospc, kEacces, kErofs, kEbadf}) {
    if (name == error.name) return error;
  }
  ADD_FAILURE() << "no error stop for " << name;
  return kEio;
}

class FaultMatrix : public ToolTest, public ::testing::WithParamInterface<Road> {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // Both runs' scratch folders have one name, for the forced calls' plan.
    forcing_ = ForcingPlan(GetParam(), folder_ / "run");
    RunOptions options;
    options.plan = forcing_;
    clean_ = RunRoad(GetParam(), folder_ / "run", options);
    ASSERT_EQ(clean_.status, 0) << clean_.screen;
    ASSERT_EQ(clean_.outputs.size(), GetParam().outputs.size());
    ASSERT_FALSE(clean_.trace.empty()) << "the tools were built without the fault plan";
    for (size_t i = 0; i < clean_.trace.size(); ++i) {
      const Call& call = clean_.trace[i];
      if (call.name == "tcsetattr") last_mode_change_ = i + 1;
      if (call.name == "poll") last_wait_ = i + 1;
      if (call.name == "open" && call.path == GetParam().input_name) input_opened_ = i + 1;
    }
    ASSERT_GT(input_opened_, 0u);
    // The checks of the input follow, on its descriptor, up to the last:
    // whether the user may write it.
    input_checked_ = input_opened_;
    while (input_checked_ < clean_.trace.size() &&
           clean_.trace[input_checked_ - 1].name != "access") {
      ++input_checked_;
    }
    forced_ = ForcedCalls();
    ASSERT_EQ(forced_.size(), GetParam().forced.size());
  }

  // The numbers of the calls that the road's plan fails.
  std::vector<size_t> ForcedCalls() const {
    std::vector<size_t> numbers;
    for (const testing::Forced& forced : GetParam().forced) {
      for (size_t i = 0; i < clean_.trace.size(); ++i) {
        const Call& call = clean_.trace[i];
        if (call.name != forced.name || call.result >= 0) continue;
        numbers.push_back(i + 1);
        break;
      }
    }
    return numbers;
  }

  bool IsForced(size_t number) const {
    return std::find(forced_.begin(), forced_.end(), number) != forced_.end();
  }

  void ExpectAsClean(const Outcome& run) const {
    EXPECT_EQ(run.status, clean_.status);
    EXPECT_EQ(run.screen, clean_.screen);
    EXPECT_EQ(run.outputs, clean_.outputs);
    EXPECT_TRUE(run.mode_restored);
  }

  void ExpectErrorStop(const Outcome& run, size_t number, const Errno& error) const {
    const Road& road = GetParam();
    // Before our mode is set, the terminal's own turns CR LF into CR CR LF;
    // once the tool has ended, it echoes what the test typed in the while.
    char line[96];
    std::snprintf(line, sizeof line,
                  "Runtime error %03d at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\r?\n[0-9a-z\r\n]*$",
                  error.number);
    EXPECT_EQ(run.status, error.number) << run.screen;
    EXPECT_TRUE(std::regex_search(run.screen, std::regex(line))) << run.screen;
    // The terminal cannot be given back when that very call fails.
    if (number != last_mode_change_) {
      EXPECT_TRUE(run.mode_restored);
    }
    const std::map<std::string, long long> written = WrittenBefore(clean_.trace, number);
    for (const std::string& name : road.outputs) {
      SCOPED_TRACE(name);
      const auto found = run.outputs.find(name);
      const std::string bytes = found != run.outputs.end() ? found->second : "";
      const std::string& whole = clean_.outputs.at(name);
      EXPECT_TRUE(whole.compare(0, bytes.size(), bytes) == 0 && bytes.size() <= whole.size())
          << "not the clean output's beginning: " << bytes.size() << " bytes";
      const auto before = written.find(name);
      if (before != written.end()) {
        EXPECT_GE(static_cast<long long>(bytes.size()), before->second);
      }
    }
  }

  void ExpectNotFound(const Outcome& run) const {
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.screen.find(GetParam().not_found + "\r\n"), std::string::npos) << run.screen;
    EXPECT_TRUE(run.outputs.empty());
    EXPECT_TRUE(run.mode_restored);
  }

  // What the failure of call `number` must give.
  void ExpectFailed(const Outcome& run, size_t number, const Errno& error) const {
    const Call& call = clean_.trace[number - 1];
    if (number >= input_opened_ && number <= input_checked_) {
      ExpectNotFound(run);
    } else if ((call.name == "fcntl" && call.asked == F_GETFD) ||
               (number > last_wait_ && number != last_mode_change_)) {
      // The look for a closed standard descriptor, which then opens
      // /dev/null on none; and, once the closing key has come, the look
      // for an end-of-file key among the keys, which takes nothing when it
      // fails, and the terminal's close, its mode already given back.
      ExpectAsClean(run);
    } else {
      ExpectErrorStop(run, number, error);
    }
  }

  // The input untouched, and no file left that nobody asked for; but a
  // scratch file whose name could not be unlinked stays where it is.
  void ExpectNothingElse(const Outcome& run, const Call& call) const {
    EXPECT_TRUE(run.input_unchanged);
    if (call.name == "unlink" && run.status != 0) {
      ASSERT_EQ(run.scratch_left.size(), 1u);
      EXPECT_EQ(run.scratch_left[0].rfind("inkpack-", 0), 0u) << run.scratch_left[0];
    } else {
      EXPECT_EQ(run.scratch_left, std::vector<std::string>{});
    }
    EXPECT_EQ(run.strays, std::vector<std::string>{});
  }

  Outcome Run(const std::string& plan) const {
    RunOptions options;
    options.plan = forcing_.empty() ? plan : forcing_ + ";" + plan;
    return RunRoad(GetParam(), folder_ / "run", options);
  }

  std::string forcing_;
  std::vector<size_t> forced_;
  Outcome clean_;
  size_t last_mode_change_ = 0;
  size_t last_wait_ = 0;
  size_t input_opened_ = 0;   // the open of the input
  size_t input_checked_ = 0;  // the last of the checks that follow it
};

TEST_P(FaultMatrix, EveryCall) {
  const Matrix matrix{GetParam().name, ErrorNamesOf,
                      [this](size_t number) { return IsForced(number); }};
  ForEveryPlan(matrix, clean_.trace, [this](const PlannedRun& planned) {
    const Outcome run = Run(planned.plan);
    if (planned.error.empty()) {
      ExpectAsClean(run);
    } else {
      ExpectFailed(run, planned.number, ErrnoNamed(planned.error));
    }
    ExpectNothingElse(run, *planned.call);
  });
}

INSTANTIATE_TEST_SUITE_P(Roads, FaultMatrix, ::testing::ValuesIn(Roads()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace psion::testing
