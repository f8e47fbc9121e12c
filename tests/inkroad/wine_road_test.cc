// The Windows build's inkroad.exe under wine against the Linux build's
// inkroad: one PNG gives the same PIC bytes and the same lines, scaled or
// not, dithered or not, and a name beyond ASCII on the command line reaches
// the files whole (the UTF-16 command line).
#include <filesystem>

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

}  // namespace
}  // namespace psion::testing
