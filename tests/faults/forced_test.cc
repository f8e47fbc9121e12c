// The roads that other systems take, forced through the fault plan and
// found for real: a scratch file that must have a name, and a data area
// that the kernel cannot copy; and a same-file check that cannot be made.
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <regex>

#include "tests/faults/road.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

class Forcing : public ToolTest {
 protected:
  const Road& road_ = Roads()[0];  // the converter, two bitmaps of one size

  static bool Called(const Outcome& run, const std::string& name) {
    return std::any_of(run.trace.begin(), run.trace.end(),
                       [&](const Call& call) { return call.name == name; });
  }
};

TEST_F(Forcing, FallbacksWriteWhatTheFastRoadWrites) {
  const Outcome fast = RunRoad(road_, folder_ / "run");
  ASSERT_EQ(fast.status, 0);
  ASSERT_FALSE(Called(fast, "mkostemp"));
  struct Case {
    Forced forced;
    std::string shows;  // a call that only the fallback makes
  };
  const Case cases[] = {
      {{"open", true, "EOPNOTSUPP"}, "mkostemp"}, {{"open", true, "EISDIR"}, "mkostemp"},
      {{"open", true, "EINVAL"}, "mkostemp"},     {{"open", true, "ENOSYS"}, "mkostemp"},
      {{"copy_file_range", false, "EXDEV"}, ""},  {{"copy_file_range", false, "EINVAL"}, ""},
      {{"copy_file_range", false, "ENOSYS"}, ""}, {{"copy_file_range", false, "EOPNOTSUPP"}, ""},
      {{"copy_file_range", false, "EBADF"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forced.name + " " + c.forced.error);
    Road forced = road_;
    forced.forced = {c.forced};
    RunOptions options;
    options.plan = ForcingPlan(forced, folder_ / "run");
    const Outcome run = RunRoad(forced, folder_ / "run", options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen, fast.screen);
    EXPECT_EQ(run.outputs, fast.outputs);
    EXPECT_EQ(run.scratch_left, std::vector<std::string>{});
    if (!c.shows.empty()) {
      EXPECT_TRUE(Called(run, c.shows));
    } else {
      // The one copy in the kernel was the failed one: the rest went by hand.
      EXPECT_EQ(std::count_if(run.trace.begin(), run.trace.end(),
                              [](const Call& call) { return call.name == "copy_file_range"; }),
                1);
    }
  }
}

TEST_F(Forcing, ScratchOnAnotherFileSystemIsCopiedByHand) {
  const Outcome fast = RunRoad(road_, folder_ / "run");
  ASSERT_EQ(fast.status, 0);
  // The tmpfs is mounted after RunRoad has made the folder, in the child's
  // own mount namespace.
  const std::string scratch = (folder_ / "run" / "tmp").string();
  RunOptions options;
  options.scratch_folder = scratch;
  options.prepare = [scratch] {
    return unshare(CLONE_NEWNS) == 0 &&
           mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", scratch.c_str(), "tmpfs", 0, "size=1m") == 0;
  };
  const Outcome run = RunRoad(road_, folder_ / "run", options);
  if (run.status == kCannotPrepare) GTEST_SKIP() << "no private tmpfs here";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.screen, fast.screen);
  EXPECT_EQ(run.outputs, fast.outputs);
  const bool refused = std::any_of(run.trace.begin(), run.trace.end(), [](const Call& call) {
    return call.name == "copy_file_range" && call.error == EXDEV;
  });
  if (!refused) std::printf("this kernel copies from tmpfs to the output's file system itself\n");
}

TEST_F(Forcing, SameFileCheckThatCannotBeMadeStopsTheRun) {
  struct Case {
    Road road;
    std::string output;
    std::string error;
    int number;
  };
  const Case cases[] = {
      {Roads()[0], "SCAN.PIC", "EACCES", 5},
      {Roads()[0], "SCAN.PIC", "EIO", 162},
      {Roads()[2], "PHOTO.BLK", "EIO", 162},
      {Roads()[2], "PHOTO.GRY", "ENOTDIR", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road.name + " " + c.output + " " + c.error);
    RunOptions options;
    options.plan = "first=stat@" + c.output + ",errno=" + c.error;
    const Outcome run = RunRoad(c.road, folder_ / "run", options);
    EXPECT_EQ(run.status, c.number);
    char line[32];
    std::snprintf(line, sizeof line, "Runtime error %03d at ", c.number);
    EXPECT_NE(run.screen.find(line), std::string::npos) << run.screen;
    EXPECT_TRUE(run.outputs.empty());
    EXPECT_TRUE(run.input_unchanged);
    EXPECT_TRUE(run.mode_restored);
  }
}

}  // namespace
}  // namespace psion::testing
