// The Windows build's inkroad.exe under wine against the Linux build's
// inkroad: one PNG gives the same PIC bytes and the same lines, scaled or
// not, dithered or not, and a name beyond ASCII on the command line reaches
// the files whole (the UTF-16 command line); a batch on threads with a
// folder in the way ends as on Linux; two names of one PIC by Windows'
// rules are refused, -o - writes the PIC's bytes unchanged, and -d's
// folder is looked at first.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/inkroad/road_fixture.h"
#include "tests/support/pty_session.h"

namespace psion::testing {
namespace {

const std::vector<std::string> kWineSettings = {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all"};

// A colour picture whose channels differ, so that gray's weights show.
TestPicture Colours(int width, int height) {
  return MakePicture(width, height, 3, [](int x, int y, int channel) {
    return static_cast<uint8_t>((x * (3 + channel * 4) + y * (5 + channel)) % 256);
  });
}

class WineRoad : public RoadTest {};

// The lines of `text` in order, so that runs of several pictures at once
// compare whatever order their lines came in.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_F(WineRoad, SamePicBytesAsOnLinux) {
  const std::vector<uint8_t> png = EncodePng(Colours(90, 40));
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    std::string pic;
  };
  const Case cases[] = {
      {"scaled", {"été.png"}, "éTé.PIC"},
      {"unscaled", {"--size", "90x40", "-o", "ÉTÉ.PIC", "été.png"}, "ÉTÉ.PIC"},
      {"dithered fill", {"--dither", "--fill", "-o", "FILL.PIC", "été.png"}, "FILL.PIC"},
      {"one plane", {"--planes", "1", "--size", "90x40", "-o", "ONE.PIC", "été.png"}, "ONE.PIC"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Folders of the case's own: Windows' names ignore case, so that one
    // case's PIC would be another's.
    const std::string windows_folder = "windows" + std::to_string(number);
    const std::string linux_folder = "linux" + std::to_string(number++);
    std::filesystem::create_directories(Path(windows_folder));
    std::filesystem::create_directories(Path(linux_folder));
    Put(windows_folder + "/été.png", png);
    Put(linux_folder + "/été.png", png);
    std::vector<std::string> wine_arguments = {INKROAD_EXE};
    wine_arguments.insert(wine_arguments.end(), c.arguments.begin(), c.arguments.end());
    const PlainRun windows =
        RunWithoutTerminal(WINE_PATH, wine_arguments, Path(windows_folder), "", {}, kWineSettings);
    const PlainRun linux = RunWithoutTerminal(INKROAD_PATH, c.arguments, Path(linux_folder), "");
    EXPECT_EQ(linux.status, 0);
    EXPECT_EQ(windows.status, 0);
    EXPECT_EQ(windows.output, linux.output);
    const std::vector<uint8_t> pic = Get(linux_folder + "/" + c.pic);
    ASSERT_FALSE(ReadPic(pic).empty());
    EXPECT_EQ(Get(windows_folder + "/" + c.pic), pic);
  }
}

// Several pictures at once, one with a blank in its name and one whose PIC
// name is taken by a folder: the others are made as on Linux, the folder
// stays, and the run says that some failed.
TEST_F(WineRoad, ABatchWithAFolderInTheWay) {
  const std::vector<std::string> pictures = {"a.png", "my photo.png", "c.png", "d.png"};
  std::vector<std::string> arguments = {"-j", "4"};
  arguments.insert(arguments.end(), pictures.begin(), pictures.end());
  for (const std::string system : {"windows", "linux"}) {
    std::filesystem::create_directories(Path(system + "/C.PIC"));
    for (size_t i = 0; i < pictures.size(); ++i) {
      Put(system + "/" + pictures[i], EncodePng(Colours(60 + 10 * static_cast<int>(i), 30)));
    }
  }
  std::vector<std::string> wine_arguments = {INKROAD_EXE};
  wine_arguments.insert(wine_arguments.end(), arguments.begin(), arguments.end());
  const PlainRun windows =
      RunWithoutTerminal(WINE_PATH, wine_arguments, Path("windows"), "", {}, kWineSettings);
  const PlainRun linux = RunWithoutTerminal(INKROAD_PATH, arguments, Path("linux"), "");
  EXPECT_EQ(linux.status, 1);
  EXPECT_EQ(windows.status, 1);
  EXPECT_EQ(SortedLines(windows.output), SortedLines(linux.output));
  for (const std::string pic : {"A.PIC", "MY PHOTO.PIC", "D.PIC"}) {
    SCOPED_TRACE(pic);
    const std::vector<uint8_t> made = Get("linux/" + pic);
    ASSERT_FALSE(ReadPic(made).empty());
    EXPECT_EQ(Get("windows/" + pic), made);
  }
  EXPECT_TRUE(std::filesystem::is_directory(Path("windows/C.PIC")));
}

// Two pictures whose PICs are one file by Windows' way of naming are
// refused, the first made and the second not: ".\\" before the name, and
// names that differ in case alone (which Linux keeps apart). And -o - gives
// standard output the PIC's bytes unchanged; -d's folder is looked at.
TEST_F(WineRoad, OnePicByWindowsNamesAndThePicOnStandardOutput) {
  const std::vector<std::string> cases[] = {{"a.png", ".\\a.gif"}, {"été.png", "ÉTÉ.gif"}};
  int number = 0;
  for (const std::vector<std::string>& pictures : cases) {
    SCOPED_TRACE(pictures[1]);
    const std::string folder = "case" + std::to_string(number++);
    std::filesystem::create_directories(Path(folder));
    Put(folder + "/" + pictures[0], EncodePng(Colours(90, 40)));
    Put(folder + "/" + pictures[1].substr(pictures[1].find_last_of('\\') + 1),
        EncodeGif(Ramp(30, 20)));
    ASSERT_EQ(RunWithoutTerminal(WINE_PATH, {INKROAD_EXE, "-o", "ALONE.PIC", pictures[0]},
                                 Path(folder), "", {}, kWineSettings)
                  .status,
              0);
    const PlainRun windows =
        RunWithoutTerminal(WINE_PATH, {INKROAD_EXE, "-j", "1", pictures[0], pictures[1]},
                           Path(folder), "", {}, kWineSettings);
    EXPECT_EQ(windows.status, 1);
    // The first picture's line alone; the refusal is on standard error.
    const size_t colon = windows.output.find(": ");
    ASSERT_NE(colon, std::string::npos) << windows.output;
    EXPECT_EQ(windows.output.substr(colon),
              ": 360 x 160, black and gray, from " + pictures[0] + "\n");
    EXPECT_EQ(Get(folder + "/" + windows.output.substr(0, colon)), Get(folder + "/ALONE.PIC"));
  }
  Put("a.png", EncodePng(Colours(90, 40)));
  ASSERT_EQ(RunWithoutTerminal(INKROAD_PATH, {"-o", "A.PIC", "a.png"}, folder_, "").status, 0);
  const PlainRun windows = RunWithoutTerminal(WINE_PATH, {INKROAD_EXE, "-o", "-", "a.png"}, folder_,
                                              "", {}, kWineSettings);
  EXPECT_EQ(windows.status, 0);
  const std::vector<uint8_t> pic = Get("A.PIC");
  EXPECT_EQ(windows.output, std::string(pic.begin(), pic.end()));
  // A folder of -d that may be written takes the PIC; one not there ends
  // the run before any picture is read.
  std::filesystem::create_directories(Path("pics"));
  EXPECT_EQ(RunWithoutTerminal(WINE_PATH, {INKROAD_EXE, "-q", "-d", "pics", "a.png"}, folder_, "",
                               {}, kWineSettings)
                .status,
            0);
  EXPECT_EQ(Get("pics/A.PIC"), pic);
  EXPECT_EQ(RunWithoutTerminal(WINE_PATH, {INKROAD_EXE, "-d", "none", "a.png"}, folder_, "", {},
                               kWineSettings)
                .status,
            2);
}

}  // namespace
}  // namespace psion::testing
