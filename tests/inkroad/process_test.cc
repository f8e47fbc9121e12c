// The inkroad program itself: signals end it at once with nothing left
// behind, a closed pipe on its standard output fails no PIC, inkpeek draws
// a single picture at a terminal, and progress shows there.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/inkroad/road_fixture.h"

namespace psion::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Starts `program` with `arguments`, its standard output and error to
// `out` (or, for an empty name, to a pipe whose reading end is closed).
pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& out) {
  int pipe_ends[2] = {-1, -1};
  if (out.empty() && pipe(pipe_ends) != 0) return -1;
  const pid_t child = fork();
  if (child != 0) {
    if (out.empty()) {
      close(pipe_ends[0]);
      close(pipe_ends[1]);
    }
    return child;
  }
  const int fd = out.empty() ? pipe_ends[1] : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out.empty()) close(pipe_ends[0]);
  dup2(fd, 1);
  if (!out.empty()) dup2(fd, 2);
  std::vector<char*> argv;
  std::vector<std::string> copies = arguments;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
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
