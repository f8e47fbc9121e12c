#include "common/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace psion {
namespace {

namespace fs = std::filesystem;

class FileLayerTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/file_io_test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(std::string_view name) const { return (dir_ / name).string(); }
  void Put(std::string_view name, std::string_view bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Get(std::string_view name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

TEST_F(FileLayerTest, ReadsInPiecesAndStopsAtTheEnd) {
  std::string bytes(kFileBufferSize + 100, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  Put("in", bytes);
  InputFile input;
  ASSERT_TRUE(input.Open(Path("in")).ok());
  int64_t size = 0;
  ASSERT_TRUE(input.Size(size).ok());
  EXPECT_EQ(size, static_cast<int64_t>(bytes.size()));
  std::string read;
  std::span<const uint8_t> piece;
  for (size_t i = 0; i < bytes.size() / 1000; ++i) {
    ASSERT_TRUE(input.Next(1000, piece).ok());
    read.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  }
  EXPECT_EQ(input.Next(1000, piece).number(), ErrorNumber::kReadPastEnd);
  EXPECT_EQ(read, bytes.substr(0, read.size()));
}

TEST_F(FileLayerTest, ReadOnlyOrMissingInputDoesNotOpen) {
  InputFile input;
  EXPECT_EQ(input.Open(Path("missing")).number(), ErrorNumber::kFileNotFound);
  EXPECT_EQ(input.Open(Path("missing/x")).number(), ErrorNumber::kFileNotFound);
  Put("plain", "x");
  EXPECT_EQ(input.Open(Path("plain/x")).number(), ErrorNumber::kPathNotFound);
  EXPECT_EQ(input.Open(dir_.string()).number(), ErrorNumber::kAccessDenied);
}

TEST_F(FileLayerTest, WritesBufferedBytesAndTruncates) {
  OutputFile output;
  ASSERT_TRUE(output.Create(Path("out")).ok());
  const std::string big(kFileBufferSize * 2 + 3, 'b');
  ASSERT_TRUE(output.Write({reinterpret_cast<const uint8_t*>("ab"), 2}).ok());
  ASSERT_TRUE(output.Write({reinterpret_cast<const uint8_t*>(big.data()), big.size()}).ok());
  ASSERT_TRUE(output.Close().ok());
  EXPECT_EQ(Get("out"), "ab" + big);

  OutputFile again;
  ASSERT_TRUE(again.Create(Path("out")).ok());
  ASSERT_TRUE(again.Write({reinterpret_cast<const uint8_t*>("cd"), 2}).ok());
  ASSERT_TRUE(again.Truncate().ok());
  ASSERT_TRUE(again.Close().ok());
  EXPECT_EQ(Get("out"), "");
}

TEST_F(FileLayerTest, OutputKeepsBytesWhenDroppedWithoutClose) {
  {
    OutputFile output;
    ASSERT_TRUE(output.Create(Path("out")).ok());
    ASSERT_TRUE(output.Write({reinterpret_cast<const uint8_t*>("kept"), 4}).ok());
  }
  EXPECT_EQ(Get("out"), "kept");
}

TEST_F(FileLayerTest, ScratchFileRoundTripsAndLeavesNothing) {
  setenv("TMPDIR", dir_.c_str(), 1);
  ScratchFile scratch;
  ASSERT_TRUE(scratch.Create("inkpack").ok());
  unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(dir_));
  // More than the buffer holds, so that part of it is on the disk first.
  std::string staged;
  for (size_t i = 0; staged.size() <= kFileBufferSize; ++i) staged += "staged" + std::to_string(i);
  for (size_t done = 0; done < staged.size();) {
    const size_t count = std::min<size_t>(1000, staged.size() - done);
    std::span<uint8_t> room;
    ASSERT_TRUE(scratch.Reserve(count, room).ok());
    std::memcpy(room.data(), staged.data() + done, count);
    scratch.Commit(count);
    done += count;
  }
  OutputFile output;
  ASSERT_TRUE(output.Create(Path("out")).ok());
  ASSERT_TRUE(output.Write({reinterpret_cast<const uint8_t*>(">"), 1}).ok());
  ASSERT_TRUE(scratch.AppendTo(output).ok());
  ASSERT_TRUE(scratch.Close().ok());
  ASSERT_TRUE(output.Close().ok());
  EXPECT_EQ(Get("out"), ">" + staged);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileLayerTest, FullDeviceIsDiskFull) {
  OutputFile output;
  ASSERT_TRUE(output.Create("/dev/full").ok());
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
  const Case cases[] = {{Path("in"), true}, {Path("link"), true}, {Path("other"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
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
