// The file's limits on frames, in one sentence for both faces: inkroad
// cutting a sheet with --tiles and the page cutting the same gray pixels,
// each refused in the road's own words, and nothing made.
#include <string>
#include <vector>

#include "tests/inkroad/road_fixture.h"
#include "web/page_api.h"

namespace psion::testing {
namespace {

int PageMachine(const std::string& name) {
  for (int m = 0; m < psion_machine_count(); ++m) {
    char text[32];
    if (psion_machine_text(m, 0, text, sizeof text) > 0 && name == text) return m;
  }
  ADD_FAILURE() << name;
  return 0;
}

TEST_F(RoadTest, FrameLimitsInTheSameWordsAsThePage) {
  struct Case {
    const char* machine;
    int width, height;  // of the sheet, cut into frames of 1 x 1
    bool mask;
    std::string words;
  };
  const Case cases[] = {
      {"series3c", 200, 82, false, "32800 bitmaps; a PIC holds at most 32767"},
      {"series3", 200, 164, false, "32800 bitmaps; a PIC holds at most 32767"},
      {"series5", 300, 219, false, "65700 bitmaps; an MBM holds at most 65535 here"},
      {"series5mx", 200, 164, true, "65600 bitmaps; an MBM holds at most 65535 here"},
      {"netbook", 256, 256, false, "65536 bitmaps; an MBM holds at most 65535 here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    const TestPicture sheet = Ramp(c.width, c.height);
    Put("sheet.png", EncodePng(sheet));
    std::vector<std::string> arguments = {"--for", c.machine, "--tiles", "1x1"};
    if (c.mask) arguments.push_back("--mask");
    arguments.push_back(Path("sheet.png"));
    EXPECT_EQ(Run(arguments), 1);
    EXPECT_EQ(err_, "inkroad: " + Path("sheet.png") + ": " + c.words + "\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"sheet.png"});
    const std::vector<uint8_t> coverage(sheet.pixels.size(), 255);
    PsionMade* made = psion_make_file(sheet.pixels.data(), size_t(c.width), size_t(c.height),
                                      PageMachine(c.machine), 85, 170, 0, 1, 1, 16,
                                      c.mask ? coverage.data() : nullptr);
    EXPECT_EQ(std::string(psion_made_words(made)), c.words);
    EXPECT_EQ(psion_made_size(made), 0u);
    psion_made_free(made);
  }
}

}  // namespace
}  // namespace psion::testing
