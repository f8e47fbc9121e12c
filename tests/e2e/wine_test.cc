// The Windows build of both tools, run under wine on a pseudo-terminal of
// the test's own: each dialogue must show what the Linux build shows for
// the same keys, and write the same bytes.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "format/pic_layout.h"
#include "tests/support/prompts.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

const std::string kWine = WINE_PATH;
const std::string kInkpackExe = INKPACK_EXE;
const std::string kTonesiftExe = TONESIFT_EXE;
const std::string kPhoto = SAMPLE_PHOTO;

// Wine's console draws its screen on the terminal with controls of its
// own: it hides the cursor around each update, sends a line's trailing
// blanks as "clear to the end of the line" (and the blank after a prompt
// as a step of the cursor), and ends each line with CR CR LF. Takes them
// out again, leaving the text as the tool wrote it, but for blanks at the
// end of a line.
std::string Plain(const std::string& screen) {
  std::string text;
  for (size_t i = 0; i < screen.size(); ++i) {
    if (screen.compare(i, 2, "\x1b[") == 0) {
      size_t end = i + 2;
      while (end < screen.size() && !(screen[end] >= 0x40 && screen[end] <= 0x7E)) ++end;
      if (end < screen.size() && screen[end] == 'C') {
        const std::string count = screen.substr(i + 2, end - i - 2);
        text.append(count.empty() ? 1 : std::stoul(count), ' ');
      }
      i = end;
      continue;
    }
    if (screen.compare(i, 3, "\r\r\n") == 0) continue;  // the second CR stays
    text.push_back(screen[i]);
  }
  return text;
}

// The screen without blanks at the ends of its lines, which wine's
// console does not send.
std::string Trimmed(const std::string& screen) {
  std::string text;
  for (const char c : screen) {
    if (c == '\r') {
      while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    text.push_back(c);
  }
  return text;
}

// Waits until `text` shows on the plain screen after the last text waited
// for there.
class PlainScreen {
 public:
  explicit PlainScreen(PtySession& session) : session_(session) {}

  bool Expect(const std::string& text, int timeout_ms = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      const std::string plain = Plain(session_.screen());
      const size_t found = plain.find(text, matched_);
      if (found != std::string::npos) {
        matched_ = found + text.size();
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      session_.Pump(20);
    }
  }

 private:
  PtySession& session_;
  size_t matched_ = 0;
};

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

// Types `keys` once the terminal takes single keys. Wine's console switches
// it so only when its reader starts, a moment after the tool asks for
// input first; keys typed before would be echoed by the terminal itself.
void Type(PtySession& session, const std::string& keys) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (session.ReadsLines() && std::chrono::steady_clock::now() < deadline) session.Pump(10);
  session.Type(keys);
}

class WineRun : public ToolTest {
 protected:
  // Starts a Windows program under wine in `folder` (the test's folder
  // when empty).
  std::unique_ptr<PtySession> StartWine(const std::vector<std::string>& arguments,
                                        const std::string& folder = "") {
    SessionOptions options;
    options.folder = folder;
    options.environment = {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all"};
    return Start(kWine, arguments, options);
  }

  // Leads one dialogue: before each reply it waits for its prompt, and it
  // answers the closing prompt with a key, unless the run `stops` before.
  Ending Talk(std::unique_ptr<PtySession> session, const Steps& steps, bool stops = false) {
    PlainScreen screen(*session);
    for (const auto& [prompt, keys] : steps) {
      if (!screen.Expect(prompt)) {
        ADD_FAILURE() << "no prompt " << prompt << " on the screen:\n" << session->screen();
        break;
      }
      Type(*session, keys);
    }
    if (!stops && screen.Expect("Press any key to finish.")) Type(*session, "k");
    Ending ending;
    ending.status = session->Finish(60000);
    ending.screen = Trimmed(Plain(session->screen()));
    EXPECT_TRUE(session->ModeRestored());
    return ending;
  }

  // The same dialogue with the Windows and with the Linux build, each in a
  // folder of its own holding `files`; both must end alike.
  void ExpectAlike(const std::string& exe, const std::string& program,
                   const std::vector<std::string>& arguments, const Steps& steps,
                   const std::vector<std::pair<std::string, std::string>>& files,
                   bool stops = false) {
    for (const char* side : {"windows", "linux"}) {
      fs::create_directories(Path(side));
      for (const auto& [name, bytes] : files) Put(std::string(side) + "/" + name, bytes);
    }
    std::vector<std::string> wine_arguments = {exe};
    wine_arguments.insert(wine_arguments.end(), arguments.begin(), arguments.end());
    windows_ = Talk(StartWine(wine_arguments, Path("windows")), steps, stops);
    SessionOptions options;
    options.folder = Path("linux");
    linux_ = Talk(Start(program, arguments, options), steps, stops);
    EXPECT_EQ(windows_.status, linux_.status);
    EXPECT_EQ(windows_.screen, linux_.screen);
  }

  Ending windows_;
  Ending linux_;
};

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
  ASSERT_EQ(photo.size(), size_t{480} * 160);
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
  EXPECT_EQ(pic.size(), DataAreaAt(2) + size_t{2} * 160 * 60);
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

// Esc empties the line; arrow and function keys, which the console gives
// as keys of code 0, type nothing.
TEST_F(WineRun, EscapeArrowAndFunctionKeysInALine) {
  Put("scan.raw", std::string(20, '\0'));
  auto session = StartWine({kInkpackExe, "scan.raw"});
  PlainScreen screen(*session);
  ASSERT_TRUE(screen.Expect(kBitmaps)) << session->screen();
  Type(*session, "9");
  ASSERT_TRUE(screen.Expect("9")) << session->screen();
  Type(*session, "\x1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a lone Esc, not a sequence
  Type(*session, "\x1b[A");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Type(*session, "\x1bOP1\r");
  ASSERT_TRUE(screen.Expect(kRowsOne)) << session->screen();
  Type(*session, "2\r");
  ASSERT_TRUE(screen.Expect("Press any key to finish.")) << session->screen();
  Type(*session, "k");
  EXPECT_EQ(session->Finish(30000), 0);
  EXPECT_NE(Plain(session->screen()).find(" --- There are 2 rows and 10 columns in SCAN.RAW.\r\n"),
            std::string::npos)
      << session->screen();
}

TEST_F(WineRun, ErrorStopLineAndStatusAsOnLinux) {
  ExpectAlike(kInkpackExe, kInkpack, {"scan.raw"}, {{kBitmaps, "12a\r"}},
              {{"scan.raw", std::string(20, '\0')}}, /*stops=*/true);
  EXPECT_EQ(windows_.status, 106);
  EXPECT_NE(windows_.screen.find("Runtime error 106 at "), std::string::npos) << windows_.screen;
}

// The key that ends the closing prompt stays queued in the console for
// whatever runs next: here a second run, whose closing prompt it ends too.
TEST_F(WineRun, ClosingKeyStaysQueued) {
  const std::string tool = WindowsPath(kTonesiftExe);
  auto session = StartWine({"cmd", "/c", tool + " & " + tool});
  PlainScreen screen(*session);
  ASSERT_TRUE(screen.Expect("Press any key to finish.")) << session->screen();
  Type(*session, "k");
  ASSERT_TRUE(screen.Expect("Press any key to finish.")) << session->screen();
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
    ASSERT_TRUE(PlainScreen(*session).Expect(wait_for)) << session->screen();
    session->Signal(SIGINT);
    EXPECT_EQ(session->Finish(30000), 255);
    const std::string screen = Plain(session->screen());
    EXPECT_EQ(screen.substr(screen.size() - 4), "^C\r\n");
    EXPECT_EQ(screen.find("Runtime error"), std::string::npos);
    EXPECT_TRUE(session->ModeRestored());
  }
}

// Without a console (no terminal at all: wine then gives the program none)
// the dialogue runs on the standard streams, byte for byte as on Linux,
// also when the script ends too soon.
TEST_F(WineRun, WithoutConsoleTheDialogueUsesStandardStreams) {
  fs::create_directories(Path("windows"));
  fs::create_directories(Path("linux"));
  struct Case {
    std::string script;
    int status;
  };
  const Case cases[] = {{"1\n2\n", 0}, {"2\nn\n1\n", 0}, {"1\n", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Put("windows/scan.raw", std::string(20, '\0'));
    Put("linux/scan.raw", std::string(20, '\0'));
    const PlainRun windows =
        RunWithoutTerminal(kWine, {kInkpackExe, "scan.raw"}, Path("windows"), c.script, {},
                           {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all"});
    const PlainRun linux = RunWithoutTerminal(kInkpack, {"scan.raw"}, Path("linux"), c.script);
    EXPECT_EQ(windows.status, c.status);
    EXPECT_EQ(windows.output, linux.output);
    EXPECT_NE(windows.output.find(" --- Output file is: SCAN.PIC\r\n"), std::string::npos);
    EXPECT_EQ(Get("windows/SCAN.PIC"), Get("linux/SCAN.PIC"));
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
