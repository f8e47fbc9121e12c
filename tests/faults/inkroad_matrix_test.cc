// Every system call of an inkroad road, failed, cut short and interrupted
// in turn. A failure must name the picture or the PIC it stopped in one
// line of standard error and end with status 1; every PIC must be whole (as
// the clean run wrote it, and then its line is on standard output) or not
// there (an older PIC as it was), nothing left beside it or in TMPDIR, the
// pictures untouched. A failure on standard output, or of a picture's
// close, loses no PIC; a cut or an interruption changes nothing. Where the
// PIC goes to standard output (-o -), a failure there, to its close, is
// the PIC's: said, status 1, and standard output holds a start of it.
#include <algorithm>
#include <regex>
#include <sstream>

#include "tests/faults/inkroad_road.h"
#include "tests/faults/plan_loop.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

constexpr int kSomeNotMade = 1;

// The errnos that `call` can meet.
std::vector<std::string> ErrorsOf(const Call& call) {
  if (call.name == "fcntl") return {"EBADF"};
  std::vector<std::string> errors = {"EIO"};
  if (call.name == "write" || call.name == "close") errors.push_back("ENOSPC");
  if (call.name == "open" || call.name == "access" || call.name == "rename") {
    errors.push_back("EACCES");
  }
  return errors;
}

// The path that the descriptor of call `number` (from 1) was opened by, or "-".
std::string OpenedAs(const std::vector<Call>& trace, size_t number) {
  const Call& call = trace[number - 1];
  for (size_t i = number - 1; i-- > 0;) {
    if (trace[i].name == "open" && trace[i].result == call.fd) return trace[i].path;
  }
  return "-";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class InkroadMatrix : public ToolTest, public ::testing::WithParamInterface<InkroadRoad> {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    clean_ = RunInkroad(GetParam(), folder_);
    ASSERT_EQ(clean_.status, 0) << clean_.err;
    ASSERT_EQ(clean_.err, "");
    ASSERT_FALSE(clean_.trace.empty()) << "inkroad was built without the fault plan";
    for (const std::string& name : GetParam().outputs) {
      ASSERT_EQ(clean_.files.count(name), 1u) << name;
      ASSERT_NE(clean_.files[name], kOlderBytes) << name;
    }
  }

  // Whether `call` can fail without a PIC's being lost: a write to
  // standard output or error, or the close of a file only read.
  bool LosesNoPic(size_t number) const {
    const Call& call = clean_.trace[number - 1];
    if (call.fd == 1) return !GetParam().pic_to_output;
    if (call.fd == 2) return true;
    const std::string path = OpenedAs(clean_.trace, number);
    return call.name == "close" && path.ends_with(".pgm");
  }

  void ExpectAsClean(const InkroadOutcome& run) const {
    EXPECT_EQ(run.status, clean_.status);
    EXPECT_EQ(run.out, clean_.out);
    EXPECT_EQ(run.err, clean_.err);
    EXPECT_EQ(run.files, clean_.files);
    EXPECT_TRUE(run.inputs_unchanged);
    EXPECT_EQ(run.scratch_left, std::vector<std::string>{});
  }

  void ExpectPicsAsClean(const InkroadOutcome& run) const {
    EXPECT_EQ(run.status, clean_.status);
    EXPECT_EQ(clean_.out.compare(0, run.out.size(), run.out), 0) << run.out;
    EXPECT_EQ(run.err, clean_.err);
    EXPECT_EQ(run.files, clean_.files);
    EXPECT_TRUE(run.inputs_unchanged);
  }

  void ExpectSomeNotMade(const InkroadOutcome& run) const {
    EXPECT_EQ(run.status, kSomeNotMade);
    const std::regex line(
        "inkroad: (gray\\.pgm|wide\\.pgm|large\\.pgm|BOTH\\.PIC( not made)?): [^\n]+");
    EXPECT_FALSE(run.err.empty());
    for (const std::string& said : Lines(run.err)) {
      EXPECT_TRUE(std::regex_match(said, line)) << said;
    }
    const std::vector<std::string> clean_lines = Lines(clean_.out);
    const std::vector<std::string> lines = Lines(run.out);
    if (GetParam().pic_to_output) {
      EXPECT_EQ(clean_.out.compare(0, run.out.size(), run.out), 0) << run.out.size() << " bytes";
    } else {
      for (const std::string& said : lines) EXPECT_TRUE(Holds(clean_lines, said)) << said;
    }
    EXPECT_TRUE(run.inputs_unchanged);
    EXPECT_EQ(run.scratch_left, std::vector<std::string>{});
    for (const auto& [name, bytes] : run.files) {
      SCOPED_TRACE(name);
      const auto clean = clean_.files.find(name);
      ASSERT_NE(clean, clean_.files.end()) << "left behind";
      const std::vector<std::string>& outputs = GetParam().outputs;
      if (std::find(outputs.begin(), outputs.end(), name) == outputs.end()) {
        EXPECT_EQ(bytes, clean->second);
        continue;
      }
      // Made, and said so; or not made, and an older PIC as it was.
      bool said = false;
      for (const std::string& line : lines) said = said || line.starts_with(name + ": ");
      const bool whole = bytes == clean->second;
      EXPECT_EQ(whole, said) << bytes.size() << " bytes";
      if (!whole) {
        EXPECT_EQ(bytes, kOlderBytes);
      }
    }
  }

  // A picture's read that fails, whether at its head or half-way through
  // its pixels, is said as the file's failure, not as a damaged picture.
  void ExpectUnreadable(const InkroadOutcome& run, size_t number) const {
    const Call& call = clean_.trace[number - 1];
    const std::string path = OpenedAs(clean_.trace, number);
    if (call.name != "pread" || !path.ends_with(".pgm")) return;
    const std::string name = std::filesystem::path(path).filename().string();
    EXPECT_NE(run.err.find("inkroad: " + name + ": cannot be read: "), std::string::npos)
        << run.err;
  }

  InkroadOutcome clean_;
};

TEST_P(InkroadMatrix, EveryCall) {
  ForEveryPlan({GetParam().name, ErrorsOf}, clean_.trace, [this](const PlannedRun& planned) {
    const InkroadOutcome run = RunInkroad(GetParam(), folder_, planned.plan);
    if (planned.error.empty()) {
      ExpectAsClean(run);
    } else if (LosesNoPic(planned.number)) {
      ExpectPicsAsClean(run);
    } else {
      ExpectSomeNotMade(run);
      ExpectUnreadable(run, planned.number);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Roads, InkroadMatrix, ::testing::ValuesIn(InkroadRoads()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace psion::testing
