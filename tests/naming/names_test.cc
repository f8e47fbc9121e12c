#include "naming/names.h"

#include <gtest/gtest.h>

#include "platform/folder_separators.h"

namespace psion {
namespace {

TEST(Names, DerivesOutputNames) {
  struct Case {
    std::string_view typed;
    std::string_view shown;
    std::string_view on_disk;
  };
  const Case cases[] = {
      {"scan.raw", "SCAN.PIC", "SCAN.PIC"},
      {"scan", "SCAN.PIC", "SCAN.PIC"},
      {"scan.", "SCAN.PIC", "SCAN.PIC"},
      {"a.b.raw", "A.PIC", "A.PIC"},
      {"scan.pics", "SCAN.PIC", "SCAN.PIC"},
      {"a.b.pic", "A.PIC", "A.PIC"},
      {"pics/scan.raw", "PICS/SCAN.PIC", "pics/SCAN.PIC"},
      {"./scan.raw", "./SCAN.PIC", "./SCAN.PIC"},
      {"../my.pics/a.b.raw", "../MY.PICS/A.PIC", "../my.pics/A.PIC"},
      {"/tmp/Photo.Raw", "/TMP/PHOTO.PIC", "/tmp/PHOTO.PIC"},
      {".raw", ".PIC", ".PIC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const DerivedName name = DeriveName(c.typed, ".PIC", FolderSeparators());
    EXPECT_EQ(name.shown, c.shown);
    EXPECT_EQ(name.on_disk, c.on_disk);
  }
}

// The Series 5 family's long names: case and inner dots kept, the last
// ending cut.
TEST(Names, DerivesLongNames) {
  struct Case {
    std::string_view typed, derived;
  };
  const Case cases[] = {
      {"photo.png", "photo.mbm"},
      {"My Holiday.Photo.JPG", "My Holiday.Photo.mbm"},
      {"scan", "scan.mbm"},
      {"scan.", "scan.mbm"},
      {".hidden", ".hidden.mbm"},
      {"my.pics/Cat.png", "my.pics/Cat.mbm"},
      {"my.pics/Cat", "my.pics/Cat.mbm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeriveLongName(c.typed, ".mbm", "/"), c.derived) << c.typed;
  }
}

TEST(Names, RecognisesPicExtension) {
  struct Case {
    std::string_view typed;
    bool pic;
  };
  const Case cases[] = {
      {"scan.pic", true},     {"SCAN.PIC", true}, {"dir.x/scan.Pic", true},
      {"scan.pics", false},   {"scan.pi", false}, {"a.b.pic", false},
      {"my.pic/scan", false}, {"scan", false},    {".pic", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(HasPicExtension(c.typed, FolderSeparators()), c.pic);
  }
}

// Windows' names, whose folder part may end in "\\", "/" or a drive's ":".
TEST(Names, DerivesOutputNamesWithWindowsSeparators) {
  struct Case {
    std::string_view typed;
    std::string_view shown;
    std::string_view on_disk;
  };
  const Case cases[] = {
      {"pics\\scan.raw", "PICS\\SCAN.PIC", "pics\\SCAN.PIC"},
      {"c:scan.raw", "C:SCAN.PIC", "c:SCAN.PIC"},
      {"c:pics\\scan.raw", "C:PICS\\SCAN.PIC", "c:pics\\SCAN.PIC"},
      {"..\\my.pics\\a.b.raw", "..\\MY.PICS\\A.PIC", "..\\my.pics\\A.PIC"},
      {"d:/x.y/scan", "D:/X.Y/SCAN.PIC", "d:/x.y/SCAN.PIC"},
      {"\\\\server\\share\\photo.raw", "\\\\SERVER\\SHARE\\PHOTO.PIC",
       "\\\\server\\share\\PHOTO.PIC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const DerivedName name = DeriveName(c.typed, ".PIC", "\\/:");
    EXPECT_EQ(name.shown, c.shown);
    EXPECT_EQ(name.on_disk, c.on_disk);
  }
  EXPECT_TRUE(HasPicExtension("c:scan.pic", "\\/:"));
  EXPECT_TRUE(HasPicExtension("a.b\\scan.PIC", "\\/:"));
  EXPECT_FALSE(HasPicExtension("my.pic\\scan", "\\/:"));
  EXPECT_FALSE(HasPicExtension("c.pic:scan", "\\/:"));
}

TEST(Names, UpperCasesOnlyAsciiLetters) { EXPECT_EQ(UpperCase("aZ09.raw-ä"), "AZ09.RAW-ä"); }

}  // namespace
}  // namespace psion
