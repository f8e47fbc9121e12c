// Signals while pictures are written, through the real program: stopped at
// a moment when a temporary file of its exists, then signalled. The
// temporary file goes, its final name is not made, and the process ends
// by the signal; a signal ignored at the start (nohup) stays ignored.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/support/pic_fixture.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kPictureCount = 24;
constexpr int kStopTries = 10000;

// Random-looking bits leave the PNG compression little to match, so each
// picture takes a while to write.
bool Noise(int x, int y) {
  const uint32_t h =
      (static_cast<uint32_t>(x) * 7919u + static_cast<uint32_t>(y) * 104729u) * 2654435761u;
  return (h >> 31) != 0;
}
bool Stripes(int x, int y) { return (x / 3 + y) % 4 == 0; }

// The first temporary file in `folder`, or empty when there is none.
std::string TemporaryIn(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".tmp") return entry.path().filename().string();
  }
  return {};
}

int CountIn(const fs::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

// How one run of a trial ended.
struct Ended {
  bool caught = true;  // a temporary file was seen (where signals are sent)
  int status = 0;      // its wait status
  std::string left;    // a temporary file left behind, or empty
  std::string err;
  std::string folder;
};

// One way to end a run while it writes: `signal_number` sent `count`
// times in a row as it goes on (as GNU timeout sends SIGTERM to the
// process and then to its group), or none sent and each file's size
// limited, for the limit's own signal.
struct Trial {
  const char* name;
  int signal_number;
  int count;
  rlim_t size_limit;
};

class Signal : public InkpeekTest {
 protected:
  void SetUp() override {
    InkpeekTest::SetUp();
    // The largest bitmaps a PIC file holds (65520 bytes each), in pairs:
    // three-tone pictures of 1008 x 520.
    const FixtureBitmap black = MakeBitmap(1008, 520, Noise);
    const FixtureBitmap gray = MakeBitmap(1008, 520, Stripes);
    std::vector<FixtureBitmap> bitmaps;
    for (int i = 0; i < kPictureCount; ++i) {
      bitmaps.push_back(black);
      bitmaps.push_back(gray);
    }
    Put("x.pic", BuildPic(bitmaps));
    fs::create_directory("out");
  }

  // Starts inkpeek writing the pictures into `folder`, its signals at
  // their default actions but `ignored` (0 for none), its output to
  // /dev/null and its messages to `folder`.err; with no core file, and
  // with a limit on the size of each file it writes when `size_limit` is
  // not 0.
  static pid_t Start(int ignored, const std::string& folder = "out", rlim_t size_limit = 0) {
    const std::string output = folder + "/y.png";
    const std::string err = folder + ".err";
    const pid_t pid = fork();
    if (pid != 0) return pid;
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) {
      signal(s, s == ignored ? SIG_IGN : SIG_DFL);
    }
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (size_limit != 0) {
      const rlimit size = {size_limit, size_limit};
      setrlimit(RLIMIT_FSIZE, &size);
    }
    const int null = open("/dev/null", O_WRONLY);
    const int messages = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, STDOUT_FILENO);
    dup2(messages, STDERR_FILENO);
    execl(INKPEEK_PATH, INKPEEK_PATH, "x.pic", output.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  // Stops `pid` again and again until it is caught with a temporary file
  // in `folder`, and leaves it stopped; returns that file's name, or empty
  // when the run ended first (it is then reaped).
  static std::string CatchWriting(pid_t pid, const std::string& folder = "out") {
    for (int i = 0; i < kStopTries; ++i) {
      kill(pid, SIGSTOP);
      int status = 0;
      if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return {};
      std::string temporary = TemporaryIn(folder);
      if (!temporary.empty()) return temporary;
      kill(pid, SIGCONT);
      usleep(200);
    }
    return {};
  }

  // Runs `trial` once, in `folder` (made afresh).
  static Ended RunOnce(const Trial& trial, const std::string& folder) {
    fs::remove_all(folder);
    fs::create_directory(folder);
    Ended ended;
    const pid_t pid = Start(0, folder, trial.size_limit);
    if (trial.count > 0) {
      ended.caught = !CatchWriting(pid, folder).empty();
      if (ended.caught) {
        // Going on again, it is sent them back to back: the second while
        // the first is being handled, in some runs at least.
        kill(pid, SIGCONT);
        usleep(500);
        for (int i = 0; i < trial.count; ++i) kill(pid, trial.signal_number);
      } else {
        kill(pid, SIGKILL);
      }
    }
    waitpid(pid, &ended.status, 0);
    ended.left = TemporaryIn(folder);
    std::ifstream err(folder + ".err");
    ended.err = std::string(std::istreambuf_iterator<char>(err), {});
    ended.folder = folder;
    return ended;
  }

  // Sends `signal_number` to the stopped `pid`, lets it go on, and returns
  // its wait status.
  static int SignalAndWait(pid_t pid, int signal_number) {
    kill(pid, signal_number);
    kill(pid, SIGCONT);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
};

TEST_F(Signal, RemovesTheTemporaryFile) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    fs::remove_all("out");
    fs::create_directory("out");
    const pid_t pid = Start(0);
    ASSERT_GT(pid, 0);
    const std::string temporary = CatchWriting(pid);
    if (temporary.empty()) kill(pid, SIGKILL);
    ASSERT_FALSE(temporary.empty()) << "never caught writing";
    const int status = SignalAndWait(pid, signal_number);
    ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(TemporaryIn("out"), "") << "was writing " << temporary;
    // "y-7.png.0.tmp" was to become "y-7.png".
    const fs::path final_name = fs::path("out") / fs::path(temporary).stem().stem();
    EXPECT_FALSE(fs::exists(final_name)) << final_name;
  }
}

TEST_F(Signal, AnIgnoredSignalStaysIgnored) {
  const pid_t pid = Start(SIGHUP);
  ASSERT_GT(pid, 0);
  const std::string temporary = CatchWriting(pid);
  if (temporary.empty()) kill(pid, SIGKILL);
  ASSERT_FALSE(temporary.empty()) << "never caught writing";
  const int status = SignalAndWait(pid, SIGHUP);
  ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(TemporaryIn("out"), "");
  EXPECT_EQ(CountIn("out"), kPictureCount);
}

// Each way 20 times, four runs at once so that each meets a loaded
// machine. No run may leave its temporary file; each ends by its signal,
// but the file-size limit's, which fails the write instead, as it does in
// the other tools.
TEST_F(Signal, NoWayOfEndingLeavesTheTemporaryFile) {
  constexpr int kRuns = 20;
  constexpr int kAtOnce = 4;
  const Trial trials[] = {
      {"two SIGTERMs", SIGTERM, 2, 0},
      {"two SIGINTs", SIGINT, 2, 0},
      {"SIGQUIT", SIGQUIT, 1, 0},
      {"a file-size limit", SIGXFSZ, 0, 20000},
  };
  for (const Trial& trial : trials) {
    SCOPED_TRACE(trial.name);
    std::vector<Ended> ends(kRuns);
    for (int first = 0; first < kRuns; first += kAtOnce) {
      std::vector<std::thread> runs;
      for (int i = first; i < first + kAtOnce; ++i) {
        runs.emplace_back([&, i] { ends[i] = RunOnce(trial, "run" + std::to_string(i)); });
      }
      for (std::thread& run : runs) run.join();
    }
    int left = 0;
    for (const Ended& ended : ends) {
      ASSERT_TRUE(ended.caught) << "never caught writing";
      left += ended.left.empty() ? 0 : 1;
      if (trial.count > 0) {
        EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == trial.signal_number)
            << "wait status " << ended.status;
      } else {
        EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 2)
            << "wait status " << ended.status;
        EXPECT_EQ(ended.err, "inkpeek: " + ended.folder + "/y-1.png: File too large\n");
      }
    }
    EXPECT_EQ(left, 0) << "of " << kRuns << " runs";
  }
}

}  // namespace
}  // namespace psion::testing
