// The slicer's whole run in this process, on the in-memory terminal: the
// screen, the exit and the planes' bytes.
#include "tonesift/slicer.h"

#include "tests/run_folder.h"
#include "tests/support/prompts.h"
#include "tonesift/help_text.h"

namespace psion {
namespace {

using testing::kLower;
using testing::UpperPrompt;

const std::string kTitle = Lines({"", " --- Tonesift"});
const std::string kStart = kTitle + Lines({" --- Input file is:  PHOTO.RAW",
                                           " --- Output files are: PHOTO.BLK and PHOTO.GRY"});
const std::string kFinish = Lines({" >>> Press any key to finish."});

class SlicerRunTest : public RunFolderTest {};

TEST_F(SlicerRunTest, Slices) {
  struct Case {
    std::string name;
    std::string input;
    std::deque<std::string> typed;
    std::string screen;  // after the start
    std::string black;
    std::string gray;
  };
  const Case cases[] = {
      {"by the thresholds",
       Bytes({0, 1, 50, 100, 101, 200, 201, 254, 255}),
       {"100\r", "200\r"},
       Lines({kLower + "100", UpperPrompt(100) + "200", " --- There are 9 bytes in the file"}),
       Bytes({0, 0, 0, 0, 1, 1, 1, 1, 1}),
       Bytes({1, 1, 1, 1, 0, 0, 1, 1, 1})},
      // 253 leaves no upper threshold; 300 keeps its low 8 bits, 44.
      {"after asking again",
       "",
       {"0\r", "253\r", "300\r", "44\r", "254\r", "100\r"},
       Lines({kLower + "0", kLower + "253", kLower + "300", UpperPrompt(44) + "44",
              UpperPrompt(44) + "254", UpperPrompt(44) + "100",
              " --- There are 0 bytes in the file"}),
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("photo.raw", c.input);
    const Ran ran = RunOn(RunSlicer, "photo.raw", c.typed);
    EXPECT_TRUE(ran.status.is_finished());
    EXPECT_EQ(ran.screen, kStart + c.screen + kFinish);
    EXPECT_EQ(Get("PHOTO.BLK"), c.black);
    EXPECT_EQ(Get("PHOTO.GRY"), c.gray);
    EXPECT_EQ(Get("photo.raw"), c.input);
  }
}

// Each threshold is asked again until the pair is one that tonesift
// accepts: lower from 1 to 252, upper above it and at most 253.
TEST_F(SlicerRunTest, AsksAgainUntilThresholdsFit) {
  struct Case {
    std::vector<std::string> lower_replies;  // the last one is accepted
    int lower;
    std::vector<std::string> upper_replies;
  };
  const Case cases[] = {
      {{"0", "254", "255", "1"}, 1, {"1", "0", "254", "2"}},
      {{"252"}, 252, {"253"}},
      {{"256", "-1", "300"}, 44, {"44", "$12C", "45"}},    // 300 is kept as 44
      {{"253", "100"}, 100, {"100", "50", "254", "101"}},  // 253 leaves no upper one
      {{"100"}, 100, {"253"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower_replies[0]);
    Put("photo.raw", "x");
    std::deque<std::string> typed;
    std::string dialogue;
    for (const std::string& reply : c.lower_replies) {
      typed.push_back(reply + "\r");
      dialogue += Lines({kLower + reply});
    }
    for (const std::string& reply : c.upper_replies) {
      typed.push_back(reply + "\r");
      dialogue += Lines({UpperPrompt(c.lower) + reply});
    }
    const Ran ran = RunOn(RunSlicer, "photo.raw", typed);
    EXPECT_TRUE(ran.status.is_finished());
    EXPECT_EQ(ran.screen,
              kStart + dialogue + Lines({" --- There are 1 bytes in the file"}) + kFinish);
  }
}

TEST_F(SlicerRunTest, RefusesAndCreatesNothing) {
  struct Case {
    std::optional<std::string> argument;
    std::string screen;  // after the title, up to the closing prompt
  };
  std::string help;
  for (const std::string_view line : kTonesiftHelp) help += Lines({"     " + std::string(line)});
  const Case cases[] = {
      {std::nullopt, help},
      {"missing.raw",
       Lines({" --- Input file is:  MISSING.RAW", " ### File MISSING.RAW not found."})},
      {"photo.pic",
       Lines({" --- Input file is:  PHOTO.PIC", " ### Change extension of input file name!"})},
      // The black plane would be the input itself.
      {"X.BLK", Lines({" --- Input file is:  X.BLK", " ### Change extension of input file name!"})},
  };
  Put("photo.pic", "p");
  Put("X.BLK", "b");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument.value_or("(none)"));
    const Ran ran = RunOn(RunSlicer, c.argument, {"k"});
    EXPECT_TRUE(ran.status.is_finished());
    EXPECT_EQ(ran.screen, kTitle + c.screen + kFinish);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"X.BLK", "photo.pic"}));
    EXPECT_EQ(Get("X.BLK"), "b");
  }
}

TEST_F(SlicerRunTest, NoWholeNumberIsAnErrorStop) {
  // A number beyond 32 bits is no number: it is not cut to its low 8 bits.
  for (const std::string typed : {"2OO", "2147483648", "1000000000000000000000000000000"}) {
    SCOPED_TRACE(typed);
    Put("photo.raw", "abc");
    const Ran ran = RunOn(RunSlicer, "photo.raw", {"100\r", typed + "\r"});
    EXPECT_EQ(ran.status.number(), ErrorNumber::kInvalidNumber);
    EXPECT_EQ(ran.status.site().file, Site::From({"tonesift/slicer.cc", 0}).file);
    EXPECT_EQ(ran.screen, kStart + Lines({kLower + "100", UpperPrompt(100) + typed}));
    EXPECT_EQ(Get("PHOTO.BLK"), "");
    EXPECT_EQ(Get("PHOTO.GRY"), "");
  }
}

}  // namespace
}  // namespace psion
