// The file layer on a POSIX system: what only its files and devices show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/file_io.h"
#include "tests/platform/file_layer_test.h"

namespace psion {
namespace {

namespace fs = std::filesystem;

// POSIX reports ENOENT for a missing folder as for a missing file, so the two can't be told apart
// by number; kPathNotFound needs a plain file in the folder's place.
TEST_F(FileLayerTest, MissingFolderIsFileNotFound) {
  InputFile input;
  EXPECT_EQ(input.Open(Path("missing/x")).number(), ErrorNumber::kFileNotFound);
}

TEST_F(FileLayerTest, ScratchFileRoundTripsAndLeavesNothing) {
  setenv("TMPDIR", dir_.c_str(), 1);
  ScratchFile scratch;
  ASSERT_TRUE(scratch.Create("inkpack").ok());
  unsetenv("TMPDIR");
  // TMPDIR pointed here during Create, yet the folder is empty while the scratch file is still
  // open: it has no name left to clean up.
  EXPECT_TRUE(fs::is_empty(dir_));
  // More than the buffer holds, so that part of it is on the disk first.
  std::string staged;
  for (size_t i = 0; staged.size() <= kFileBufferSize; ++i) staged += "staged" + std::to_string(i);
  for (size_t done = 0; done < staged.size();) {
    const size_t count = std::min<size_t>(1000, staged.size() - done);
    std::span<uint8_t> room;
    // Reserve gives room to write into, and Commit then counts the bytes as staged. The last piece
    // may be shorter than 1000.
    ASSERT_TRUE(scratch.Reserve(count, room).ok());
    std::memcpy(room.data(), staged.data() + done, count);
    scratch.Commit(count);
    done += count;
  }
  OutputFile output;
  ASSERT_TRUE(output.Create(Path("out")).ok());
  ASSERT_TRUE(output.Write({reinterpret_cast<const uint8_t*>(">"), 1}).ok());
  // The ">" may still be in the output's buffer, and must come before the staged bytes.
  ASSERT_TRUE(scratch.AppendTo(output).ok());
  ASSERT_TRUE(scratch.Close().ok());
  ASSERT_TRUE(output.Close().ok());
  EXPECT_EQ(Get("out"), ">" + staged);
  // The one entry is "out".
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileLayerTest, FullDeviceIsDiskFull) {
  OutputFile output;
  ASSERT_TRUE(output.Create("/dev/full").ok());
  // /dev/full fails writes with ENOSPC, but one byte only reaches the buffer, so Write succeeds
  // and the error first shows at Close. A caller that ignores Close's status would miss it.
  ASSERT_TRUE(output.Write({reinterpret_cast<const uint8_t*>("x"), 1}).ok());
  EXPECT_EQ(output.Close().number(), ErrorNumber::kDiskFull);
}

TEST_F(FileLayerTest, SameFileIsFoundThroughALink) {
  Put("in", "x");
  fs::create_symlink(Path("in"), Path("link"));
  InputFile input;
  ASSERT_TRUE(input.Open(Path("in")).ok());
  struct Case {
    std::string path;
    bool same;
  };
  // "other" doesn't exist, which is a plain no and not an error.
  const Case cases[] = {{Path("in"), true}, {Path("link"), true}, {Path("other"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Starting from the wrong answer makes a call that leaves the result unset fail the test.
    bool same = !c.same;
    ASSERT_TRUE(input.IsSameFileAs(c.path, same).ok());
    EXPECT_EQ(same, c.same);
  }
}

TEST_F(FileLayerTest, SameFileQuestionThatCannotBeAnsweredFails) {
  // A path through a plain file: the system can say neither yes nor no.
  Put("in", "x");
  InputFile input;
  ASSERT_TRUE(input.Open(Path("in")).ok());
  bool same = false;
  EXPECT_EQ(input.IsSameFileAs(Path("in/IN.PIC"), same).number(), ErrorNumber::kPathNotFound);
}

}  // namespace
}  // namespace psion
