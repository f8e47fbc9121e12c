// The replacing file on its own: the first free temporary name beside the
// final one, never a file of anyone's overwritten, and nothing left of the
// temporary when the rename fails.
#include "platform/replacing_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace psion {
namespace {

using testing::ScratchFolder;

std::vector<std::string> Listing(const ScratchFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Others' files under the first `count` temporary names of x.pic.
void TakeNames(const ScratchFolder& folder, int count) {
  for (int n = 0; n < count; ++n) folder.Put("x.pic." + std::to_string(n) + ".tmp", "theirs");
}

TEST(ReplacingFile, WritesInPiecesUnderTheFirstFreeName) {
  const ScratchFolder folder;
  TakeNames(folder, 5);
  folder.Put("x.pic", "older");
  ReplacingFile file(3);
  ASSERT_TRUE(file.Create(folder.Path("x.pic")).ok());
  EXPECT_TRUE(std::filesystem::exists(folder.Path("x.pic.5.tmp")));
  const uint8_t first[] = {'n', 'e'};
  const uint8_t second[] = {'w'};
  ASSERT_TRUE(file.Write(first).ok());
  ASSERT_TRUE(file.Write(second).ok());
  ASSERT_TRUE(file.Commit().ok());
  EXPECT_EQ(folder.Read("x.pic"), "new");
  for (int n = 0; n < 5; ++n)
    EXPECT_EQ(folder.Read("x.pic." + std::to_string(n) + ".tmp"), "theirs");
  EXPECT_EQ(Listing(folder).size(), 6u);
}

TEST(ReplacingFile, EveryNameTakenIsSaid) {
  const ScratchFolder folder;
  TakeNames(folder, 100);
  ReplacingFile file;
  EXPECT_FALSE(file.Create(folder.Path("x.pic")).ok());
  EXPECT_TRUE(file.no_name_free());
  EXPECT_EQ(Listing(folder).size(), 100u);
  EXPECT_EQ(folder.Read("x.pic.99.tmp"), "theirs");
}

TEST(ReplacingFile, AFailedRenameLeavesNothing) {
  const ScratchFolder folder;
  std::filesystem::create_directories(folder.path() / "x.pic" / "inside");
  ReplacingFile file;
  ASSERT_TRUE(file.Create(folder.Path("x.pic")).ok());
  EXPECT_FALSE(file.no_name_free());
  const uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(file.Write(bytes).ok());
  EXPECT_FALSE(file.Commit().ok());
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"x.pic"});
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "x.pic" / "inside"));
}

}  // namespace
}  // namespace psion
