// Every file call of an inkpeek road, failed, cut short and interrupted in
// turn. A failure must end the job (exit 2) with one message that names
// the file the call was on, the PIC files untouched, no temporary file
// left, and each picture either whole, as the clean run wrote it, or not
// there at all. A cut or an interruption must change nothing.
#include <regex>

#include "tests/faults/peek_road.h"
#include "tests/faults/plan_loop.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

constexpr int kNotDone = 2;

// The errnos that `call` can meet.
std::vector<std::string> ErrorsOf(const Call& call) {
  if (call.name == "fcntl") return {"EBADF"};
  std::vector<std::string> errors = {"EIO"};
  if (call.name == "write" || call.name == "flush" || call.name == "close") {
    errors.push_back("ENOSPC");
  }
  if (call.name == "open") errors.push_back("EACCES");
  return errors;
}

// The name a message gives the file of `path`: a picture's own for its
// temporary file ("x.png.0.tmp").
std::string Named(const std::string& path) {
  return std::regex_replace(path, std::regex(R"(\.[0-9]+\.tmp$)"), "");
}

// The file that call `number` (from 1) of `trace` is on: the path it
// names, the one that its descriptor was opened by, or standard output.
// The check that an output is not the input asks of the input (fstat) and
// of the output's name (stat) in turn, and a failure of either is the
// output's.
std::string FileOf(const std::vector<Call>& trace, size_t number) {
  const Call& call = trace[number - 1];
  if (call.path != "-") return call.path;
  if (call.fd == 1) return "standard output";
  if (call.name == "fstat" && number < trace.size() && trace[number].name == "stat") {
    return trace[number].path;
  }
  for (size_t i = number - 1; i-- > 0;) {
    if (trace[i].fd == -1 && trace[i].result == call.fd && trace[i].path != "-") {
      return trace[i].path;
    }
  }
  return call.path;
}

std::string Quoted(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

class PeekMatrix : public ToolTest, public ::testing::WithParamInterface<PeekRoad> {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    clean_ = RunPeek(GetParam(), folder_);
    ASSERT_EQ(clean_.status, 0) << clean_.err;
    ASSERT_EQ(clean_.err, "");
    ASSERT_NE(clean_.out, "");
    ASSERT_EQ(clean_.files.size(), GetParam().outputs.size());
    for (const std::string& name : GetParam().outputs) ASSERT_EQ(clean_.files.count(name), 1u);
    ASSERT_FALSE(clean_.trace.empty()) << "inkpeek was built without the fault plan";
  }

  void ExpectAsClean(const PeekOutcome& run) const {
    EXPECT_EQ(run.status, clean_.status);
    EXPECT_EQ(run.out, clean_.out);
    EXPECT_EQ(run.err, clean_.err);
    EXPECT_EQ(run.files, clean_.files);
    EXPECT_TRUE(run.inputs_unchanged);
  }

  void ExpectStopped(const PeekOutcome& run, const std::string& file) const {
    EXPECT_EQ(run.status, kNotDone);
    const std::regex message("inkpeek: " + Quoted(Named(file)) + ": [^\n]+\n");
    EXPECT_TRUE(std::regex_match(run.err, message)) << run.err;
    EXPECT_EQ(clean_.out.compare(0, run.out.size(), run.out), 0) << run.out;
    EXPECT_TRUE(run.inputs_unchanged);
    // Whole or absent, and nothing else: no temporary file, no stray.
    for (const auto& [name, bytes] : run.files) {
      SCOPED_TRACE(name);
      const auto clean = clean_.files.find(name);
      ASSERT_NE(clean, clean_.files.end()) << "left behind";
      EXPECT_TRUE(bytes == clean->second) << "a cut picture: " << bytes.size() << " bytes";
    }
  }

  PeekOutcome clean_;
};

TEST_P(PeekMatrix, EveryCall) {
  ForEveryPlan({GetParam().name, ErrorsOf}, clean_.trace, [&](const PlannedRun& planned) {
    const std::string file = FileOf(clean_.trace, planned.number);
    SCOPED_TRACE("on " + file);
    const PeekOutcome run = RunPeek(GetParam(), folder_, planned.plan);
    // A failed close of the PIC file read stops the job as any failure
    // does: the system may have found the file's reading at fault there.
    if (planned.error.empty()) {
      ExpectAsClean(run);
    } else {
      ExpectStopped(run, file);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Roads, PeekMatrix, ::testing::ValuesIn(PeekRoads()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace psion::testing
