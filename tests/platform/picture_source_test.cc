// inkroad's picture file read where its decoder asks: the bytes at each
// place, the words of a file that cannot be opened, the head alone of a
// picture that is its own PIC, and a file that ends before the size it had
// at the open said as unreadable, by the first read that failed.
#include "platform/picture_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/error_text.h"
#include "tests/support/scratch_folder.h"

namespace psion {
namespace {

using testing::ScratchFolder;

std::string Counting(size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i) bytes += static_cast<char>(i * 7 % 251);
  return bytes;
}

TEST(PictureSource, ReadsEachPlace) {
  ScratchFolder folder;
  // Larger than the file's window, so that small reads move it.
  const std::string bytes = Counting(700000);
  folder.Put("a.png", bytes);
  PictureSource source;
  ASSERT_TRUE(source.Open(folder.Path("a.png")).ok());
  EXPECT_FALSE(source.is_other());
  EXPECT_EQ(source.Size(), bytes.size());
  for (const uint64_t at : {uint64_t{0}, uint64_t{699990}, uint64_t{300000}, uint64_t{5}}) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> got(10);
    ASSERT_TRUE(source.ReadAt(at, got));
    EXPECT_EQ(std::string(got.begin(), got.end()), bytes.substr(at, 10));
  }
  std::vector<uint8_t> large(200000);
  ASSERT_TRUE(source.ReadAt(400000, large));
  EXPECT_EQ(std::string(large.begin(), large.end()), bytes.substr(400000, 200000));
  EXPECT_TRUE(source.failure().ok());
}

TEST(PictureSource, SaysWhyAFileDoesNotOpen) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "pics");
  struct Case {
    const char* name;
    const char* said;
  };
  const Case cases[] = {{"none.png", "no such file"}, {"pics", "a folder, not a picture"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureSource source;
    const Status status = source.Open(folder.Path(c.name));
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(StatusText(status), c.said);
  }
}

TEST(PictureSource, ItsOwnPicGivesItsHeadAlone) {
  ScratchFolder folder;
  folder.Put("A.PIC", Counting(40));
  folder.Put("b.png", Counting(3));
  PictureSource own;
  ASSERT_TRUE(own.Open(folder.Path("A.PIC"), folder.Path("A.PIC")).ok());
  EXPECT_TRUE(own.is_other());
  EXPECT_EQ(std::string(own.head().begin(), own.head().end()), Counting(kFirstBytes));
  PictureSource short_one;
  ASSERT_TRUE(short_one.Open(folder.Path("b.png"), folder.Path("b.png")).ok());
  EXPECT_EQ(short_one.head().size(), 3u);
  PictureSource other;
  ASSERT_TRUE(other.Open(folder.Path("b.png"), folder.Path("A.PIC")).ok());
  EXPECT_FALSE(other.is_other());
}

TEST(PictureSource, AFileCutShortAfterTheOpenIsUnreadable) {
  ScratchFolder folder;
  folder.Put("a.png", Counting(1000));
  PictureSource source;
  ASSERT_TRUE(source.Open(folder.Path("a.png")).ok());
  std::filesystem::resize_file(folder.path() / "a.png", 100);
  std::vector<uint8_t> got(50);
  EXPECT_FALSE(source.ReadAt(900, got));
  EXPECT_FALSE(source.failure().ok());
  const std::string said = StatusText(source.failure());
  EXPECT_TRUE(said.starts_with("cannot be read: ")) << said;
  EXPECT_FALSE(source.ReadAt(500, got));
  EXPECT_EQ(StatusText(source.failure()), said);
}

}  // namespace
}  // namespace psion
