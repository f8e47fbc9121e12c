// Whole runs of both tools in this process on Windows, for what only its
// names show: folders ended by "\" or a drive's ":", names that ignore case,
// names in any language.
#include <filesystem>
#include <fstream>

#include "inkpack/converter.h"
#include "tests/run_folder.h"
#include "tests/support/golden_pics.h"
#include "tonesift/slicer.h"

namespace psion {
namespace {

namespace fs = std::filesystem;

const std::string kChange = " ### Change extension of input file name!";
const std::string kScanRaw = testing::AsString(testing::kOneBitmapRaw);
const std::string kScanPic = testing::AsString(testing::kOneBitmapPic);

class WindowsRunTest : public RunFolderTest {};

TEST_F(WindowsRunTest, OutputGoesBesideTheInputWhateverEndsItsFolder) {
  const std::string drive = fs::current_path().string().substr(0, 2);  // such as "C:"
  ASSERT_EQ(drive[1], ':');
  struct Case {
    std::string argument;
    std::string pic;  // where the PIC file lands, from the run's folder
    std::string shown;
  };
  const Case cases[] = {
      {"sub.d\\scan.raw", "sub.d/SCAN.PIC", "SUB.D\\SCAN.PIC"},
      {"sub.d/scan.raw", "sub.d/SCAN.PIC", "SUB.D/SCAN.PIC"},
      {".\\sub.d\\..\\sub.d\\scan.raw", "sub.d/SCAN.PIC", ".\\SUB.D\\..\\SUB.D\\SCAN.PIC"},
      {drive + "scan.raw", "SCAN.PIC", drive + "SCAN.PIC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Clear();
    fs::create_directory("sub.d");
    Put("sub.d/scan.raw", kScanRaw);
    Put("scan.raw", kScanRaw);
    const Ran ran = RunOn(RunConverter, c.argument, {"1\r", "2\r", "k"});
    EXPECT_TRUE(ran.status.is_finished());
    EXPECT_NE(ran.screen.find(" --- Output file is: " + c.shown + "\r\n"), std::string::npos)
        << ran.screen;
    EXPECT_EQ(Get(c.pic), kScanPic);
  }
}

// Another spelling of the input's own name is the input: a derived name
// that spells it is refused before anything is created.
TEST_F(WindowsRunTest, RefusesAnOutputThatIsTheInputByAnotherSpelling) {
  struct Case {
    ToolRun* run;
    std::string input;
  };
  const Case cases[] = {
      {RunSlicer, "photo.blk"},  // its black plane PHOTO.BLK is the input
      {RunSlicer, "photo.gry"},
      {RunConverter, "scan.pic."},  // Windows drops the trailing dot: SCAN.PIC
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Clear();
    const std::string on_disk =
        c.input.back() == '.' ? c.input.substr(0, c.input.size() - 1) : c.input;
    Put(on_disk, kScanRaw);
    const Ran ran = RunOn(*c.run, c.input, {"k"});
    EXPECT_TRUE(ran.status.is_finished());
    EXPECT_NE(ran.screen.find(kChange + "\r\n"), std::string::npos) << ran.screen;
    EXPECT_EQ(Listing(), std::vector<std::string>{on_disk});
    EXPECT_EQ(Get(on_disk), kScanRaw);
  }
}

TEST_F(WindowsRunTest, NamesInAnyLanguage) {
  const std::u8string name = u8"gr\u00fc\u00dfe";
  const std::string utf8(name.begin(), name.end());
  std::ofstream(fs::path(name + u8".raw"), std::ios::binary) << "\x10\x80\xF0";
  const Ran ran = RunOn(RunSlicer, utf8 + ".raw", {"64\r", "192\r", "k"});
  EXPECT_TRUE(ran.status.is_finished());
  // Only a to z are upper-cased.
  EXPECT_NE(ran.screen.find(" --- Input file is:  GR\u00fc\u00dfE.RAW\r\n"), std::string::npos)
      << ran.screen;
  EXPECT_TRUE(fs::exists(fs::path(u8"GR\u00fc\u00dfE.BLK")));
  EXPECT_TRUE(fs::exists(fs::path(u8"GR\u00fc\u00dfE.GRY")));
}

}  // namespace
}  // namespace psion
