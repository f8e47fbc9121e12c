// What a trace shows beyond the matrix: the converter's PIC written once,
// and a same-file check that cannot be made.
#include <cstdio>

#include "tests/faults/road.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

class Forcing : public ToolTest {};

// The converter writes each byte of its PIC once, at its place, with no
// scratch file: the bytes its calls wrote to the PIC add up to the file.
TEST_F(Forcing, ConverterWritesEachByteOnce) {
  for (const Road& road : {Roads()[0], Roads()[1]}) {
    SCOPED_TRACE(road.name);
    const Outcome run = RunRoad(road, folder_ / "run");
    ASSERT_EQ(run.status, 0);
    int pic = -1;
    long long written = 0;
    for (const Call& call : run.trace) {
      EXPECT_NE(call.name, "mkostemp");
      EXPECT_NE(call.name, "copy_file_range");
      if (call.name == "open" && call.path == "SCAN.PIC") pic = static_cast<int>(call.result);
      if (call.name == "close" && call.fd == pic) pic = -1;
      if ((call.name == "write" || call.name == "pwrite") && call.fd == pic && call.result > 0) {
        written += call.result;
      }
    }
    EXPECT_EQ(written, static_cast<long long>(run.outputs.at("SCAN.PIC").size()));
    EXPECT_EQ(run.scratch_left, std::vector<std::string>{});
  }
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
