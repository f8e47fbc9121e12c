// The inkroad program itself: signals end it at once with nothing left
// behind, a closed pipe on its standard output fails no PIC, inkpeek draws
// a single picture at a terminal, and progress shows there; each picture
// library is loaded for its first picture, not at the start, and its
// absence is said.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/inkroad/newer_kinds.h"
#include "tests/inkroad/road_fixture.h"

namespace psion::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Starts `program` with `arguments`, its standard output and error to
// `out` (or, for an empty name, to a pipe whose reading end is closed),
// its signals at their default actions, and each file it writes limited
// to `size_limit` bytes when that is not 0. Nothing is allocated after the
// fork, so that a test may start several at once from its threads.
pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& out, rlim_t size_limit = 0) {
  int pipe_ends[2] = {-1, -1};
  if (out.empty() && pipe(pipe_ends) != 0) return -1;
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child != 0) {
    if (out.empty()) {
      close(pipe_ends[0]);
      close(pipe_ends[1]);
    }
    return child;
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) signal(s, SIG_DFL);
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (size_limit != 0) {
    const rlimit size = {size_limit, size_limit};
    setrlimit(RLIMIT_FSIZE, &size);
  }
  const int fd = out.empty() ? pipe_ends[1] : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out.empty()) close(pipe_ends[0]);
  dup2(fd, 1);
  if (!out.empty()) dup2(fd, 2);
  execv(program.c_str(), argv.data());
  _exit(127);
}

int Wait(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// No temporary of inkroad's in `folder`: a PIC's is its name with ".N.tmp"
// added (platform/temporary_name.h).
bool NoTemporaries(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().ends_with(".tmp")) return false;
  }
  return true;
}

class Signals : public RoadTest, public ::testing::WithParamInterface<int> {};

TEST_P(Signals, EndItAtOnceWithEveryPicWhole) {
  // Large pictures, so that the run is under way when the signal comes.
  std::vector<std::string> arguments = {"-j", "4"};
  const std::vector<uint8_t> png = EncodePng(Ramp(3000, 2000, 3));
  for (int i = 0; i < 24; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    Put(name, png);
    arguments.push_back(Path(name));
  }
  const pid_t child = Start(INKROAD_PATH, arguments, Path("log.txt"));
  ASSERT_GT(child, 0);
  // Wait for the first PIC, so that the others are being made.
  const auto start = Clock::now();
  while (!std::filesystem::exists(Path("P0.PIC")) &&
         Clock::now() - start < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(child, GetParam());
  const int status = Wait(child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_TRUE(NoTemporaries(folder_));
  size_t made = 0;
  for (int i = 0; i < 24; ++i) {
    const std::string pic = "P" + std::to_string(i) + ".PIC";
    if (!std::filesystem::exists(Path(pic))) continue;
    ++made;
    EXPECT_EQ(Get(pic).size(), 32u + 2 * 30 * 160) << pic;  // 240 x 160, whole
  }
  // Ended at once, not after the batch: most pictures were never begun.
  EXPECT_LT(made, 24u);
}

INSTANTIATE_TEST_SUITE_P(IntAndTerm, Signals, ::testing::Values(SIGINT, SIGTERM));

// How one batch ended that a signal came to in its middle.
struct BatchEnd {
  int status = 0;                // its wait status
  bool caught = false;           // a PIC was made before the signal
  bool temporary = false;        // a temporary was left
  std::vector<std::string> cut;  // PICs that are not whole
  int made = 0;                  // the PICs there
};

// One signal in the middle of a -j 8 batch of 96 small pictures, again
// and again, four batches at once: the workers are making temporaries as
// fast as they can while the handler removes them. No batch may leave one,
// every PIC there is whole, and each ends by its signal.
class BatchSignals : public RoadTest, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr int kPictures = 96;
  static constexpr int kRuns = 60;
  static constexpr int kAtOnce = 4;

  void SetUp() override {
    RoadTest::SetUp();
    Put("p.png", EncodePng(Ramp(320, 160)));
    for (int i = 0; i < kPictures; ++i) {
      std::filesystem::copy_file(Path("p.png"), Path("p" + std::to_string(i) + ".png"));
    }
    ASSERT_EQ(Run({"-q", Path("p.png")}), 0) << err_;
    whole_ = Get("P.PIC");
  }

  BatchEnd RunOnce(int run) const {
    const std::string folder = Path("run" + std::to_string(run));
    std::filesystem::create_directory(folder);
    std::vector<std::string> arguments = {"-q", "-j", "8", "-d", folder};
    for (int i = 0; i < kPictures; ++i) arguments.push_back(Path("p" + std::to_string(i) + ".png"));
    BatchEnd end;
    const pid_t child = Start(INKROAD_PATH, arguments, folder + ".log");
    // The signal comes once the first PIC is there, with others under way.
    while (!end.caught && waitpid(child, &end.status, WNOHANG) == 0) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        end.caught = end.caught || entry.path().extension() == ".PIC";
      }
      usleep(100);
    }
    if (end.caught) {
      kill(child, GetParam());
      waitpid(child, &end.status, 0);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".tmp")) end.temporary = true;
      if (!name.ends_with(".PIC")) continue;
      ++end.made;
      if (ReadBytes(entry.path().string()) != whole_) end.cut.push_back(name);
    }
    return end;
  }

  std::vector<uint8_t> whole_;
};

TEST_P(BatchSignals, NeverLeaveATemporary) {
  std::vector<BatchEnd> ends(kRuns);
  for (int first = 0; first < kRuns; first += kAtOnce) {
    std::vector<std::thread> runs;
    for (int i = first; i < first + kAtOnce; ++i) {
      runs.emplace_back([this, &ends, i] { ends[i] = RunOnce(i); });
    }
    for (std::thread& run : runs) run.join();
  }
  int left = 0;
  int caught = 0;
  for (const BatchEnd& end : ends) {
    // The batch was through first, before a PIC was seen or the signal came.
    const bool through = WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0;
    if (!end.caught || (through && end.made == kPictures && !end.temporary)) continue;
    ++caught;
    left += end.temporary ? 1 : 0;
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == GetParam())
        << "wait status " << end.status;
    EXPECT_EQ(end.cut, std::vector<std::string>{});
  }
  EXPECT_GT(caught, kRuns / 2);
  EXPECT_EQ(left, 0) << "of " << caught << " batches";
}

INSTANTIATE_TEST_SUITE_P(EachEndingSignal, BatchSignals,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The picture of each kind whose library inkroad opens, with that library.
struct KindCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* library;
  const char* missing;  // what is said where it is not installed
};

std::vector<KindCase> KindsOfTheirLibraries() {
  return {
      {"a.png", EncodePng(Ramp(40, 20)), "libpng16.so.16",
       "a PNG picture, and libpng 1.6 is not installed to read it (Debian's libpng16-16)"},
      {"b.jpg", EncodeJpeg(Ramp(40, 20, 3)), "libjpeg.so.62",
       "a JPEG picture, and libjpeg is not installed to read it (Debian's libjpeg62-turbo)"},
      {"c.gif", EncodeGif(Ramp(40, 20)), "libgif.so.7",
       "a GIF picture, and giflib is not installed to read it (Debian's libgif7)"},
      {"d.webp", EncodeWebp(Ramp(40, 20, 3)), "libwebp.so.7",
       "a WebP picture, and libwebp is not installed to read it (Debian's libwebp7)"},
  };
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The loader's own account of the files it maps (LD_DEBUG=files): none of
// the picture libraries at the start, each for a picture of its kind alone.
TEST_F(RoadTest, PictureLibrariesOnlyForTheirPictures) {
  const std::vector<KindCase> kinds = KindsOfTheirLibraries();
  ASSERT_EQ(setenv("LD_DEBUG", "files", 1), 0);
  const int version = Wait(Start(INKROAD_PATH, {"--version"}, Path("version.txt")));
  std::vector<int> statuses;
  for (const KindCase& kind : kinds) {
    Put(kind.name, kind.bytes);
    statuses.push_back(Wait(Start(INKROAD_PATH, {"-q", Path(kind.name)}, Path("log.txt"))));
    Put(std::string(kind.name) + ".log", Get("log.txt"));
  }
  unsetenv("LD_DEBUG");
  EXPECT_EQ(version, 0);
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i].name);
    EXPECT_EQ(statuses[i], 0);
    EXPECT_EQ(Text(Get("version.txt")).find(kinds[i].library), std::string::npos);
    for (const KindCase& other : kinds) {
      const std::string log = Text(Get(std::string(kinds[i].name) + ".log"));
      EXPECT_EQ(log.find(std::string("file=") + other.library + " [0];  dynamically loaded by") !=
                    std::string::npos,
                &other == &kinds[i])
          << other.library;
    }
  }
}

// Where a picture's library cannot be loaded (here one of none of its
// functions comes first), the picture is named with what to install, and
// the others are still made.
TEST_F(RoadTest, WithoutItsLibraryAPictureIsNamed) {
  const std::vector<KindCase> kinds = KindsOfTheirLibraries();
  std::vector<std::string> arguments = {"-q", "-j", "1"};
  std::string said;
  for (const KindCase& kind : kinds) {
    Put(kind.name, kind.bytes);
    arguments.push_back(Path(kind.name));
    said += "inkroad: " + Path(kind.name) + ": " + kind.missing + "\n";
  }
  Put("e.bmp", EncodeBmp(Ramp(40, 20, 3)));
  arguments.push_back(Path("e.bmp"));
  ASSERT_EQ(setenv("LD_LIBRARY_PATH", NO_PICTURE_LIBRARIES, 1), 0);
  const int status = Wait(Start(INKROAD_PATH, arguments, Path("log.txt")));
  unsetenv("LD_LIBRARY_PATH");
  ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Text(Get("log.txt")), said);
  EXPECT_EQ(Names(), (std::vector<std::string>{"E.PIC", "a.png", "b.jpg", "c.gif", "d.webp",
                                               "e.bmp", "log.txt"}));
}

// A limit on the size of a file (ulimit -f) fails each PIC's write, as a
// full disk does, rather than killing the batch with a temporary left.
TEST_F(RoadTest, AFileSizeLimitFailsEachPic) {
  Put("a.png", EncodePng(Ramp(100, 50)));
  Put("b.png", EncodePng(Ramp(100, 50)));
  const int status =
      Wait(Start(INKROAD_PATH, {"-j", "1", Path("a.png"), Path("b.png")}, Path("log.txt"), 4000));
  ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::vector<uint8_t> log = Get("log.txt");
  EXPECT_EQ(std::string(log.begin(), log.end()),
            "inkroad: " + Path("a.png") + ": cannot write " + Path("A.PIC") + ": File too large\n" +
                "inkroad: " + Path("b.png") + ": cannot write " + Path("B.PIC") +
                ": File too large\n");
  EXPECT_FALSE(std::filesystem::exists(Path("A.PIC")));
  EXPECT_FALSE(std::filesystem::exists(Path("B.PIC")));
  EXPECT_TRUE(NoTemporaries(folder_));
}

TEST_F(RoadTest, ClosedPipeFailsNoPic) {
  Put("a.png", EncodePng(Ramp(100, 50)));
  Put("b.png", EncodePng(Ramp(100, 50)));
  const int status = Wait(Start(INKROAD_PATH, {"--show", Path("a.png"), Path("b.png")}, ""));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadPic(Get("A.PIC")).size(), 2u);
  EXPECT_EQ(ReadPic(Get("B.PIC")).size(), 2u);
}

// Runs inkroad with `arguments`, its standard output to `out` (a closed
// pipe when empty) and its standard error to `err`; returns its status.
int RunTo(const std::vector<std::string>& arguments, const std::string& out,
          const std::string& err) {
  int pipe_ends[2] = {-1, -1};
  if (out.empty() && pipe(pipe_ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    if (out.empty()) close(pipe_ends[0]);
    dup2(out.empty() ? pipe_ends[1] : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv = {const_cast<char*>(INKROAD_PATH)};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(INKROAD_PATH, argv.data());
    _exit(127);
  }
  if (out.empty()) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
  }
  const int status = Wait(child);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// -o -: the PIC is on standard output whole, or the failure there is
// said, to its close, and the picture counts as not made.
TEST_F(RoadTest, PicToStandardOutputCheckedToItsClose) {
  Put("a.png", EncodePng(Ramp(100, 50)));
  ASSERT_EQ(Run({"-o", Path("A.PIC"), Path("a.png")}), 0) << err_;
  EXPECT_EQ(RunTo({"-o", "-", Path("a.png")}, Path("pic"), Path("err")), 0);
  EXPECT_EQ(Get("pic"), Get("A.PIC"));
  EXPECT_TRUE(Get("err").empty());
  const struct {
    std::string out;
    std::string reason;
  } failures[] = {{"/dev/full", "No space left on device"}, {"", "Broken pipe"}};
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.reason);
    EXPECT_EQ(RunTo({"-o", "-", Path("a.png")}, failure.out, Path("err")), 1);
    const std::vector<uint8_t> err = Get("err");
    EXPECT_EQ(
        std::string(err.begin(), err.end()),
        "inkroad: " + Path("a.png") + ": cannot write standard output: " + failure.reason + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(Path("-")));
}

// A copy of inkroad beside a stand-in inkpeek that writes down how it was
// called, run under script(1) for a terminal.
class Drawing : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    std::filesystem::create_directory(Path("bin"));
    std::filesystem::copy_file(INKROAD_PATH, Path("bin/inkroad"));
    const std::string fake = "#!/bin/sh\necho \"$*\" >> '" + Path("peek.log") + "'\n";
    WriteBytes(Path("bin/inkpeek"), {fake.begin(), fake.end()});
    std::filesystem::permissions(Path("bin/inkpeek"), std::filesystem::perms::owner_all);
    Put("a.png", EncodePng(Ramp(100, 50)));
    Put("b.png", EncodePng(Ramp(100, 50)));
  }
  // Runs the copy with `arguments` at a terminal; returns what it wrote.
  std::string AtTerminal(const std::string& arguments) {
    const std::string command = "cd '" + folder_ + "' && script -qec \"bin/inkroad " + arguments +
                                "\" /dev/null > screen.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8_t> screen = Get("screen.txt");
    return {screen.begin(), screen.end()};
  }
  std::string Log() {
    const std::vector<uint8_t> log = Get("peek.log");
    return {log.begin(), log.end()};
  }
};

TEST_F(Drawing, OnePictureAtATerminal) {
  if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script(1)";
  AtTerminal("a.png");
  EXPECT_EQ(Log(), "--show A.PIC\n");
  std::filesystem::remove(Path("peek.log"));
  const std::string screen = AtTerminal("a.png b.png");
  EXPECT_FALSE(std::filesystem::exists(Path("peek.log")));
  // Progress on the terminal: done of total and the name, then cleared.
  EXPECT_NE(screen.find("[2/2] "), std::string::npos) << screen;
  EXPECT_NE(screen.find("\r\033[K"), std::string::npos);
  AtTerminal("--no-show a.png");
  EXPECT_FALSE(std::filesystem::exists(Path("peek.log")));
  AtTerminal("--show -q -- a.png b.png");
  EXPECT_EQ(Log(), "--show A.PIC\n--show B.PIC\n");
  // The PIC of -o - is standard output's: there is no file to draw.
  std::filesystem::remove(Path("peek.log"));
  EXPECT_NE(AtTerminal("-o - a.png").find("PIC\xDC"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("peek.log")));
}

TEST_F(Drawing, NotWithoutATerminal) {
  const int status = Wait(Start(Path("bin/inkroad"), {Path("a.png")}, Path("out.txt")));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("peek.log")));
  const std::vector<uint8_t> out = Get("out.txt");
  EXPECT_EQ(std::string(out.begin(), out.end()),
            Path("A.PIC") + ": 320 x 160, black and gray, from " + Path("a.png") + "\n");
}

}  // namespace
}  // namespace psion::testing
