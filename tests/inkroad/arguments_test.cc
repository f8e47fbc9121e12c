// inkroad's command line: what each wrong one says (status 2, nothing
// made), and what the right ones ask for.
#include "inkroad/arguments.h"

#include <gtest/gtest.h>

#include "platform/error_text.h"
#include "tests/inkroad/road_fixture.h"

namespace psion::testing {
namespace {

struct WrongCase {
  std::vector<std::string> arguments;
  std::string said;
};

class WrongLine : public RoadTest, public ::testing::WithParamInterface<WrongCase> {};

TEST_P(WrongLine, RefusedWithStatus2) {
  EXPECT_EQ(Run(GetParam().arguments), 2);
  EXPECT_EQ(err_, "inkroad: " + GetParam().said + "\nTry 'inkroad --help'.\n");
  EXPECT_EQ(out_, "");
  EXPECT_TRUE(Names().empty());
}

const std::string kThresholds =
    "thresholds must be whole numbers with 0 < LOWER < UPPER < 254, not ";
const std::string kEither =
    "give pictures and either no thresholds or both (a picture named by digits: ./NAME)";

INSTANTIATE_TEST_SUITE_P(
    Each, WrongLine,
    ::testing::Values(
        WrongCase{{}, "no picture given"}, WrongCase{{"85", "170"}, "no picture given"},
        WrongCase{{"--bogus", "a.png"}, "unrecognized option '--bogus'"},
        WrongCase{{"-x", "a.png"}, "invalid option -- 'x'"}, WrongCase{{"a.png", "85"}, kEither},
        WrongCase{{"a.png", "85", "170", "200"}, kEither},
        WrongCase{{"--", "a.png", "0", "170"}, kThresholds + "'0' and '170'"},
        WrongCase{{"--", "a.png", "170", "85"}, kThresholds + "'170' and '85'"},
        WrongCase{{"--", "a.png", "85", "85"}, kThresholds + "'85' and '85'"},
        WrongCase{{"--", "a.png", "85", "254"}, kThresholds + "'85' and '254'"},
        WrongCase{{"--", "a.png", "8x", "170"}, kThresholds + "'8x' and '170'"},
        WrongCase{{"--", "a.png", "85", "+170"}, kThresholds + "'85' and '+170'"},
        WrongCase{{"--", "a.png", "-1", "170"}, kThresholds + "'-1' and '170'"},
        WrongCase{{"--size", "480", "a.png"}, "--size wants WxH, such as 480x160, not '480'"},
        WrongCase{{"--size", "480x160x2", "a.png"},
                  "--size wants WxH, such as 480x160, not '480x160x2'"},
        WrongCase{{"--size=0x160", "a.png"},
                  "--size wants a width and a height from 1 to 32767, not '0x160'"},
        WrongCase{{"--size", "40000x160", "a.png"},
                  "--size wants a width and a height from 1 to 32767, not '40000x160'"},
        WrongCase{{"a.png", "--size"}, "option '--size' needs a value"},
        WrongCase{{"--keep", "--fill", "a.png"}, "--keep goes with neither --fill nor --size"},
        WrongCase{{"--size", "9x9", "--keep", "a.png"},
                  "--keep goes with neither --fill nor --size"},
        WrongCase{{"-o", "A.PIC", "a.png", "b.png"},
                  "-o names one PIC: give one picture, or -d for a folder of PICs"},
        WrongCase{{"-o", "-", "a.png", "b.png"},
                  "-o names one PIC: give one picture, or -d for a folder of PICs"},
        WrongCase{{"--show", "-o", "-", "a.png"},
                  "--show and -o - would both write to standard output"},
        WrongCase{{"-o", "A.PIC", "-d", "pics", "a.png"},
                  "-o and -d go not together: -o names the PIC"},
        WrongCase{{"--join", "S.PIC", "-d", "pics", "a.png"},
                  "--join names its PIC itself: it goes with neither -o nor -d"},
        WrongCase{{"-j", "0", "a.png"},
                  "-j wants a number of pictures at once from 1 to 64, not '0'"},
        WrongCase{{"-j", "65", "a.png"},
                  "-j wants a number of pictures at once from 1 to 64, not '65'"},
        WrongCase{{"--planes", "3", "a.png"}, "--planes wants 1 or 2, not '3'"},
        WrongCase{{"--max-pixels", "lots", "a.png"},
                  "--max-pixels wants a whole number of pixels, not 'lots'"},
        WrongCase{{"--quiet=yes", "a.png"}, "option '--quiet' takes no value"},
        WrongCase{{"--for", "series4", "a.png"},
                  "--for knows series3, series3a, series3c, series3mx, siena, workabout, series5, "
                  "series5mx, revo, series7, netbook; not 'series4'"},
        WrongCase{{"--for", "Series5", "a.png"},
                  "--for knows series3, series3a, series3c, series3mx, siena, workabout, series5, "
                  "series5mx, revo, series7, netbook; not 'Series5'"},
        WrongCase{{"--for", "series5", "a.png", "85", "170"},
                  "thresholds mean nothing for the Series 5's 16 grays: the picture's gray is "
                  "quantised to even levels; give no LOWER UPPER"},
        WrongCase{{"--for", "revo", "--grays", "4", "a.png", "85", "170"},
                  "thresholds mean nothing for the Revo's 4 grays: the picture's gray is "
                  "quantised to even levels; give no LOWER UPPER"},
        WrongCase{{"--for", "series7", "a.png", "85", "170"},
                  "thresholds mean nothing for the Series 7's 256 colours: each pixel becomes the "
                  "palette's nearest colour; give no LOWER UPPER"},
        WrongCase{{"--for", "series5mx", "--planes", "1", "a.png"},
                  "--planes is for the Series 3 family's PICs; the Series 5mx reads MBMs "
                  "(--grays 4 for 2-bit bitmaps)"},
        WrongCase{{"--planes", "2", "--for", "workabout", "a.png"},
                  "--planes 2: the Workabout shows black and white alone; give --planes 1 or "
                  "none"},
        WrongCase{{"--grays", "4", "a.png"},
                  "--grays is for the Series 5 family's grays (--for series5, series5mx or revo); "
                  "the Series 3a reads PICs of three tones"},
        WrongCase{{"--for", "netbook", "--grays", "16", "a.png"},
                  "--grays is for the Series 5 family's grays (--for series5, series5mx or revo); "
                  "the netBook shows 256 colours"},
        WrongCase{{"--for", "series5", "--grays", "8", "a.png"}, "--grays wants 4 or 16, not '8'"},
        WrongCase{{"--for", "series5", "--icon-both", "a.png"},
                  "--icon-both makes the Series 3 family's icons, in a PIC; the Series 5's icon "
                  "is --icon's, an MBM of 24, 32 and 48 pixels with their masks"},
        WrongCase{{"--mask", "a.png"},
                  "--mask is for the Series 5 family's MBMs (--for series5, series5mx, revo, "
                  "series7 or netbook); the Series 3a's PIC holds no mask"},
        WrongCase{{"--for", "siena", "--mask", "--icon", "a.png"},
                  "--mask is for the Series 5 family's MBMs (--for series5, series5mx, revo, "
                  "series7 or netbook); the Siena's PIC holds no mask"}));

struct RightCase {
  std::vector<std::string_view> arguments;
  std::vector<std::string> pictures;
  int lower;
  int upper;
  ScaleMode mode;
};

class RightLine : public ::testing::TestWithParam<RightCase> {};

// The command line read; a refusal fails the test with its words.
ParsedRoad Parse(const std::vector<std::string_view>& arguments) {
  ParsedRoad parsed;
  const Status read = ParseRoadArguments(arguments, parsed);
  EXPECT_TRUE(read.ok()) << StatusText(read);
  return parsed;
}

TEST_P(RightLine, AsksFor) {
  const ParsedRoad parsed = Parse(GetParam().arguments);
  ASSERT_EQ(parsed.action, ParsedRoad::Action::kRun);
  EXPECT_EQ(parsed.options.pictures, GetParam().pictures);
  EXPECT_EQ(parsed.options.thresholds.lower, GetParam().lower);
  EXPECT_EQ(parsed.options.thresholds.upper, GetParam().upper);
  EXPECT_EQ(parsed.options.mode, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Each, RightLine,
    ::testing::Values(
        RightCase{{"a.png"}, {"a.png"}, 85, 170, ScaleMode::kFit},
        RightCase{{"a.png", "b.png", "c.png", "60", "150"},
                  {"a.png", "b.png", "c.png"},
                  60,
                  150,
                  ScaleMode::kFit},
        RightCase{{"--fill", "./85", "1", "253"}, {"./85"}, 1, 253, ScaleMode::kFill},
        RightCase{{"--keep", "--", "-my cat.png"}, {"-my cat.png"}, 85, 170, ScaleMode::kKeep},
        RightCase{{"-j4", "-q", "--size=100x50", "a.png"}, {"a.png"}, 85, 170, ScaleMode::kFit}));

// --for sets the screen unless --size is given, and the planes of a PIC
// machine unless --planes asks for fewer.
TEST(RoadArguments, TheMachinesScreenAndFile) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view machine;
    size_t width, height;
    int planes;
    unsigned grays;
  };
  const Case cases[] = {
      {{"a.png"}, "series3a", 480, 160, 2, 16},
      {{"--for", "series3", "a.png"}, "series3", 240, 80, 1, 16},
      {{"--for=siena", "a.png"}, "siena", 240, 160, 2, 16},
      {{"--for", "siena", "--planes", "1", "a.png"}, "siena", 240, 160, 1, 16},
      {{"--for", "workabout", "a.png"}, "workabout", 240, 100, 1, 16},
      {{"--for", "series5", "a.png"}, "series5", 640, 240, 2, 16},
      {{"--grays", "4", "--for", "revo", "a.png"}, "revo", 480, 160, 2, 4},
      {{"--size", "64x64", "--for", "netbook", "a.png"}, "netbook", 64, 64, 2, 16},
      // The Series 3's icon is its own: 24 x 24 of one plane.
      {{"--for", "series3", "--icon", "a.png"}, "series3", 24, 24, 1, 16},
      {{"--for", "siena", "--icon", "a.png"}, "siena", 48, 48, 2, 16},
  };
  for (const Case& c : cases) {
    const ParsedRoad parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.options.machine->name, c.machine);
    EXPECT_EQ(parsed.options.target.width, c.width) << c.machine;
    EXPECT_EQ(parsed.options.target.height, c.height) << c.machine;
    EXPECT_EQ(parsed.options.planes, c.planes) << c.machine;
    EXPECT_EQ(parsed.options.grays, c.grays) << c.machine;
  }
}

TEST(RoadArguments, ValuesOfTheOptions) {
  const ParsedRoad parsed = Parse({"-o", "x.pic", "--planes=1", "--dither", "--no-show",
                                   "--max-pixels", "5000", "-j", "3", "--size", "100x50", "a.png"});
  ASSERT_EQ(parsed.action, ParsedRoad::Action::kRun);
  EXPECT_EQ(parsed.options.output, "x.pic");
  EXPECT_EQ(parsed.options.planes, 1);
  EXPECT_TRUE(parsed.options.dither);
  EXPECT_EQ(parsed.options.show, ShowChoice::kNoShow);
  EXPECT_EQ(parsed.options.max_pixels, 5000u);
  EXPECT_EQ(parsed.options.jobs, 3);
  EXPECT_EQ(parsed.options.target.width, 100u);
  EXPECT_EQ(parsed.options.target.height, 50u);
  // Short options group, and "-" is a value, as in inkpeek's line.
  const ParsedRoad grouped = Parse({"-qj4", "-o", "-", "a.png"});
  EXPECT_TRUE(grouped.options.quiet);
  EXPECT_EQ(grouped.options.jobs, 4);
  EXPECT_EQ(grouped.options.output, "-");
  EXPECT_EQ(grouped.options.pictures, std::vector<std::string>{"a.png"});
  EXPECT_EQ(Parse({"a.png", "--help"}).action, ParsedRoad::Action::kHelp);
  EXPECT_EQ(Parse({"-qh", "--bogus"}).action, ParsedRoad::Action::kHelp);
  EXPECT_EQ(Parse({"--version"}).action, ParsedRoad::Action::kVersion);
}

}  // namespace
}  // namespace psion::testing
