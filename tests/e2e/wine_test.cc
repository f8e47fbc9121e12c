// The Windows build of both tools, run under wine on a pseudo-terminal of
// the test's own: each dialogue must show what the Linux build shows for
// the same keys, and write the same bytes.
#include <signal.h>

#include <fstream>
#include <iterator>

#include "tests/e2e/tool_test.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

const std::string kWine = WINE_PATH;
const std::string kInkpackExe = INKPACK_EXE;
const std::string kTonesiftExe = TONESIFT_EXE;
const std::string kPhoto = SAMPLE_PHOTO;

// Wine's console redraws its screen on the terminal with controls of its
// own: it hides the cursor around each update, clears the rest of a line,
// and ends each line with CR CR LF. Takes them out again, leaving the text
// as the tool wrote it.
std::string Plain(const std::string& screen) {
  std::string text;
  for (size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
      size_t end = i + 2;
      while (end < screen.size() && !(screen[end] >= 0x40 && screen[end] <= 0x7E)) ++end;
      i = end;
      continue;
    }
    if (screen.compare(i, 3, "\r\r\n") == 0) continue;  // the second CR stays
    text.push_back(screen[i]);
  }
  return text;
}

// A Windows path for `path`, through wine's drive Z:, which is the root.
std::string WindowsPath(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each prompt, and the keys typed when it shows.
using Steps = std::vector<std::pair<std::string, std::string>>;

struct Ending {
  int status = -1;
  std::string screen;  // plain text
};

class WineRun : public ToolTest {
 protected:
  // Starts a Windows program under wine in `folder` (the test's folder
  // when empty).
  std::unique_ptr<PtySession> StartWine(std::vector<std::string> arguments,
                                        const std::string& folder = "") {
    SessionOptions options;
    options.folder = folder;
    options.environment = {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all"};
    return Start(kWine, arguments, options);
  }

  // Leads one dialogue: before each reply it waits for its prompt, and it
  // answers the closing prompt with a key.
  Ending Talk(std::unique_ptr<PtySession> session, const Steps& steps) {
    for (const auto& [prompt, keys] : steps) {
      if (!session->Expect(prompt, 30000)) {
        ADD_FAILURE() << "no prompt " << prompt << " on the screen:\n" << session->screen();
        break;
      }
      session->Type(keys);
    }
    if (session->Expect("Press any key to finish.", 30000)) session->Type("k");
    Ending ending;
    ending.status = session->Finish(60000);
    ending.screen = Plain(session->screen());
    EXPECT_TRUE(session->ModeRestored());
    return ending;
  }

  // The same dialogue with the Windows and with the Linux build, each in a
  // folder of its own holding `files`; both must end alike.
  void ExpectAlike(const std::string& exe, const std::string& program,
                   const std::vector<std::string>& arguments, const Steps& steps,
                   const std::vector<std::pair<std::string, std::string>>& files) {
    for (const char* side : {"windows", "linux"}) {
      fs::create_directories(Path(side));
      for (const auto& [name, bytes] : files) Put(std::string(side) + "/" + name, bytes);
    }
    std::vector<std::string> wine_arguments = {exe};
    wine_arguments.insert(wine_arguments.end(), arguments.begin(), arguments.end());
    windows_ = Talk(StartWine(wine_arguments, Path("windows")), steps);
    SessionOptions options;
    options.folder = Path("linux");
    linux_ = Talk(Start(program, arguments, options), steps);
    EXPECT_EQ(windows_.status, linux_.status);
    EXPECT_EQ(windows_.screen, linux_.screen);
  }

  Ending windows_;
  Ending linux_;
};

const std::string kBitmaps = " >>> Enter the number of bitmaps in the input: ";
const std::string kSizes = " >>> Are the bitmaps of different sizes? [Y/N]:  ";
const std::string kRowsMany = " >>> Enter the number of rows in the input files: ";
const std::string kLower = " >>> Enter the lower slicing threshold ( > 0,  < 255):  ";

TEST_F(WineRun, HelpScreensAsOnLinux) {
  ExpectAlike(kInkpackExe, kInkpack, {}, {}, {});
  EXPECT_EQ(windows_.status, 0);
  EXPECT_NE(windows_.screen.find("       copy /b file_1 + file_2 + ...  file_all /v\r\n"),
            std::string::npos);
  ExpectAlike(kTonesiftExe, kTonesift, {}, {}, {});
  EXPECT_EQ(windows_.status, 0);
}

// The road of one picture: slice the sample photo, join the planes, pack
// them into one PIC file; every file as the Linux build writes it.
TEST_F(WineRun, RoadOfOnePictureAsOnLinux) {
  const std::string photo = ReadWhole(kPhoto);
  ASSERT_EQ(photo.size(), 480u * 160u);
  ExpectAlike(kTonesiftExe, kTonesift, {"photo.raw"},
              {{kLower, "80\r"}, {"( > 80, < 255):  ", "160\r"}}, {{"photo.raw", photo}});
  EXPECT_EQ(windows_.status, 0);
  const std::string black = Get("windows/PHOTO.BLK");
  const std::string gray = Get("windows/PHOTO.GRY");
  ASSERT_EQ(black.size(), photo.size());
  EXPECT_EQ(black, Get("linux/PHOTO.BLK"));
  EXPECT_EQ(gray, Get("linux/PHOTO.GRY"));
  EXPECT_EQ(Get("windows/photo.raw"), photo);

  ExpectAlike(kInkpackExe, kInkpack, {"photo.all"},
              {{kBitmaps, "2\r"}, {kSizes, "n"}, {kRowsMany, "160\r"}},
              {{"photo.all", black + gray}});
  EXPECT_EQ(windows_.status, 0);
  const std::string pic = Get("windows/PHOTO.PIC");
  EXPECT_EQ(pic.size(), 6u + 2u + 2u * 12u + 2u * 160u * 60u);
  EXPECT_EQ(pic, Get("linux/PHOTO.PIC"));
  EXPECT_EQ(Get("windows/photo.all"), black + gray);
}

// A key typed while the converter reads the number of bitmaps does not
// answer the question that follows.
TEST_F(WineRun, TypeAheadIsDiscardedBeforeTheSizeQuestion) {
  ExpectAlike(kInkpackExe, kInkpack, {"scan.raw"},
              {{kBitmaps, "2\ry"}, {kSizes, "n"}, {kRowsMany, "2\r"}},
              {{"scan.raw", std::string(20, '\0')}});
  EXPECT_NE(windows_.screen.find(kSizes + "N\r\n"), std::string::npos) << windows_.screen;
}

TEST_F(WineRun, ErrorStopLineAndStatusAsOnLinux) {
  ExpectAlike(kInkpackExe, kInkpack, {"scan.raw"}, {{kBitmaps, "12a\r"}},
              {{"scan.raw", std::string(20, '\0')}});
  EXPECT_EQ(windows_.status, 106);
  EXPECT_NE(windows_.screen.find("Runtime error 106 at "), std::string::npos) << windows_.screen;
}

// The key that ends the closing prompt stays queued in the console for
// whatever runs next: here a second run, whose closing prompt it ends too.
TEST_F(WineRun, ClosingKeyStaysQueued) {
  const std::string tool = WindowsPath(kTonesiftExe);
  auto session = StartWine({"cmd", "/c", tool + " & " + tool});
  ASSERT_TRUE(session->Expect("Press any key to finish.", 30000)) << session->screen();
  session->Type("k");
  ASSERT_TRUE(session->Expect("Press any key to finish.", 30000)) << session->screen();
  EXPECT_EQ(session->Finish(30000), 0);
  EXPECT_TRUE(session->ModeRestored());
}

// Wine turns an interrupt of its process into the console's Ctrl-C event,
// which reaches the tools as Ctrl-Break does: the break, at a prompt and
// during the closing wait.
TEST_F(WineRun, BreakEndsTheRun) {
  Put("scan.raw", std::string(20, '\0'));
  struct Case {
    std::vector<std::string> arguments;
    std::string wait_for;
  };
  const Case cases[] = {{{kInkpackExe, "scan.raw"}, kBitmaps},
                        {{kInkpackExe}, "Press any key to finish."}};
  for (const auto& [arguments, wait_for] : cases) {
    SCOPED_TRACE(wait_for);
    auto session = StartWine(arguments);
    ASSERT_TRUE(session->Expect(wait_for, 30000)) << session->screen();
    session->Signal(SIGINT);
    EXPECT_EQ(session->Finish(30000), 255);
    const std::string screen = Plain(session->screen());
    EXPECT_EQ(screen.substr(screen.size() - 4), "^C\r\n");
    EXPECT_EQ(screen.find("Runtime error"), std::string::npos);
    EXPECT_TRUE(session->ModeRestored());
  }
}

// Names on Windows' file systems ignore case: an input that a plane's
// name would also name is refused and stays as it was.
TEST_F(WineRun, InputThatAnOutputWouldNameIsRefused) {
  Put("photo.blk", "abc");
  auto session = StartWine({kTonesiftExe, "photo.blk"});
  const Ending ending = Talk(std::move(session), {});
  EXPECT_EQ(ending.status, 0);
  EXPECT_NE(ending.screen.find(" ### Change extension of input file name!\r\n"), std::string::npos)
      << ending.screen;
  EXPECT_EQ(Get("photo.blk"), "abc");
  EXPECT_EQ(Listing(), std::vector<std::string>{"photo.blk"});
}

}  // namespace
}  // namespace psion::testing
