// Signals while pictures are written, through the real program: stopped at
// a moment when a temporary file of its exists, then signalled. The
// temporary file goes, its final name is not made, and the process ends
// by the signal; a signal ignored at the start (nohup) stays ignored.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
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

  // Starts inkpeek writing the pictures into out/, its signals at their
  // default actions but `ignored` (0 for none), its output to /dev/null.
  static pid_t Start(int ignored) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, s == ignored ? SIG_IGN : SIG_DFL);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(INKPEEK_PATH, INKPEEK_PATH, "x.pic", "out/y.png", static_cast<char*>(nullptr));
    _exit(127);
  }

  // Stops `pid` again and again until it is caught with a temporary file
  // in out/, and leaves it stopped; returns that file's name, or empty
  // when the run ended first (it is then reaped).
  static std::string CatchWriting(pid_t pid) {
    for (int i = 0; i < kStopTries; ++i) {
      kill(pid, SIGSTOP);
      int status = 0;
      if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return {};
      std::string temporary = TemporaryIn("out");
      if (!temporary.empty()) return temporary;
      kill(pid, SIGCONT);
      usleep(200);
    }
    return {};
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

}  // namespace
}  // namespace psion::testing
