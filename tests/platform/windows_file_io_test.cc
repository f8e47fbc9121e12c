// The file layer on Windows: names held as UTF-8 reach the file system as
// UTF-16, one file answers to every spelling of its name, and the scratch
// file lives in the temporary folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/file_io.h"
#include "tests/platform/file_layer_test.h"

namespace psion {
namespace {

namespace fs = std::filesystem;

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST_F(FileLayerTest, MissingFolderIsPathNotFound) {
  InputFile input;
  EXPECT_EQ(input.Open(Path("missing\\x")).number(), ErrorNumber::kPathNotFound);
  EXPECT_EQ(input.Open(Path("missing/x")).number(), ErrorNumber::kPathNotFound);
}

// Only a file on a disk that the user may write is an input; anything else
// fails to open, as a missing file does.
TEST_F(FileLayerTest, OnlyAWritableFileOnADiskIsAnInput) {
  Put("locked.raw", "x");
  ASSERT_TRUE(SetFileAttributesW((dir_ / "locked.raw").c_str(), FILE_ATTRIBUTE_READONLY));
  fs::create_directory(dir_ / "folder.raw");
  for (const std::string& name :
       {std::string("NUL"), std::string("CON"), Path("locked.raw"), Path("folder.raw")}) {
    SCOPED_TRACE(name);
    InputFile input;
    EXPECT_FALSE(input.Open(name).ok());
  }
  SetFileAttributesW((dir_ / "locked.raw").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Get("locked.raw"), "x");
}

// A device named as the output holds nothing to empty.
TEST_F(FileLayerTest, TruncatingADeviceIsNothingToDo) {
  OutputFile output;
  ASSERT_TRUE(output.Create("NUL").ok());
  ASSERT_TRUE(output.Write(AsBytes("x")).ok());
  EXPECT_TRUE(output.Truncate().ok());
  EXPECT_TRUE(output.Close().ok());
}

TEST_F(FileLayerTest, NamesInAnyLanguage) {
  const std::u8string name = u8"gr\u00fc\u00dfe-\u65e5\u672c.raw";
  const std::string utf8(name.begin(), name.end());
  const std::string path = dir_.string() + "\\" + utf8;
  OutputFile output;
  ASSERT_TRUE(output.Create(path).ok());
  ASSERT_TRUE(output.Write(AsBytes("named")).ok());
  ASSERT_TRUE(output.Close().ok());
  EXPECT_TRUE(fs::exists(dir_ / name));
  InputFile input;
  ASSERT_TRUE(input.Open(path).ok());
  std::span<const uint8_t> bytes;
  ASSERT_TRUE(input.Next(5, bytes).ok());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "named");
}

TEST_F(FileLayerTest, SameFileByAnySpelling) {
  Put("photo.blk", "x");
  Put("other.blk", "x");
  fs::create_hard_link(Path("photo.blk"), Path("link.blk"));
  InputFile input;
  ASSERT_TRUE(input.Open(Path("photo.blk")).ok());
  struct Case {
    const char* name;
    bool same;
  };
  const Case cases[] = {
      {"photo.blk", true}, {"PHOTO.BLK", true},  {"Photo.Blk", true},  {"photo.blk.", true},
      {"link.blk", true},  {"other.blk", false}, {"PHOTO.GRY", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool same = !c.same;
    ASSERT_TRUE(input.IsSameFileAs(Path(c.name), same).ok());
    EXPECT_EQ(same, c.same);
  }
}

// Should the same-file test ever miss a spelling, creating the output
// still cannot truncate the open input.
TEST_F(FileLayerTest, OutputOverTheOpenInputIsRefused) {
  Put("photo.pic", "kept");
  InputFile input;
  ASSERT_TRUE(input.Open(Path("photo.pic")).ok());
  OutputFile output;
  EXPECT_EQ(output.Create(Path("PHOTO.PIC")).number(), ErrorNumber::kAccessDenied);
  ASSERT_TRUE(input.Close().ok());
  EXPECT_EQ(Get("photo.pic"), "kept");
}

TEST_F(FileLayerTest, ScratchFileRoundTripsAndLeavesNothing) {
  // GetTempPathW looks at TMP first.
  wchar_t previous[MAX_PATH + 1] = {};
  const DWORD had = GetEnvironmentVariableW(L"TMP", previous, MAX_PATH + 1);
  SetEnvironmentVariableW(L"TMP", dir_.wstring().c_str());
  ScratchFile scratch;
  const Status created = scratch.Create("inkpack");
  SetEnvironmentVariableW(L"TMP", had > 0 ? previous : nullptr);
  ASSERT_TRUE(created.ok());
  const std::string staged(kFileBufferSize + 1000, 's');
  for (size_t done = 0; done < staged.size();) {
    const size_t count = std::min<size_t>(1000, staged.size() - done);
    std::span<uint8_t> room;
    ASSERT_TRUE(scratch.Reserve(count, room).ok());
    std::memcpy(room.data(), staged.data() + done, count);
    scratch.Commit(count);
    done += count;
  }
  // It lives in the temporary folder while it is open, and nobody else
  // may open it.
  ASSERT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  const fs::path scratch_path = fs::directory_iterator(dir_)->path();
  EXPECT_EQ(scratch_path.filename().string().substr(0, 8), "inkpack-");
  InputFile intruder;
  EXPECT_EQ(intruder.Open(scratch_path.string()).number(), ErrorNumber::kAccessDenied);
  OutputFile output;
  ASSERT_TRUE(output.Create(Path("out")).ok());
  ASSERT_TRUE(scratch.AppendTo(output).ok());
  ASSERT_TRUE(scratch.Close().ok());
  ASSERT_TRUE(output.Close().ok());
  EXPECT_EQ(Get("out"), staged);
  EXPECT_FALSE(fs::exists(scratch_path));
}

}  // namespace
}  // namespace psion
