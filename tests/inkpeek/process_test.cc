// inkpeek as a process, for what only a process shows: its standard output
// checked to its close, and names that are no regular file, which must
// neither hold it up nor be read as a PIC file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "inkpeek/run.h"
#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/support/pic_fixture.h"

namespace psion::testing {
namespace {

bool Band(int x, int) { return x % 7 < 3; }

// Where the process's standard output goes.
enum class Out { kFile, kFull, kClosed };

struct Ran {
  int status = -1;  // the exit status; -1 when it did not exit
  int signal = 0;   // the signal that ended it, if one did
  std::string out;
  std::string err;
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens `path` on `fd` in the child, or ends it.
void Put(int fd, const char* path, int flags) {
  const int opened = open(path, flags, 0644);
  if (opened < 0 || dup2(opened, fd) < 0) _exit(126);
  if (opened != fd) close(opened);
}

// Runs inkpeek in the working folder with `arguments`; a run that waits
// for something that never comes ends at an alarm, not the test's.
Ran Spawn(const std::vector<std::string>& arguments, Out out) {
  std::vector<char*> argv = {const_cast<char*>(INKPEEK_PATH)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    Put(STDIN_FILENO, "/dev/null", O_RDONLY);
    Put(STDERR_FILENO, "err", O_WRONLY | O_CREAT | O_TRUNC);
    if (out == Out::kFile) Put(STDOUT_FILENO, "out", O_WRONLY | O_CREAT | O_TRUNC);
    if (out == Out::kFull) Put(STDOUT_FILENO, "/dev/full", O_WRONLY);
    if (out == Out::kClosed) close(STDOUT_FILENO);
    alarm(20);
    execv(INKPEEK_PATH, argv.data());
    _exit(127);
  }
  Ran ran;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return ran;
  if (WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ran.signal = WTERMSIG(status);
  ran.out = Read("out");
  ran.err = Read("err");
  unlink("out");
  return ran;
}

class Process : public InkpeekTest {
 protected:
  void SetUp() override {
    InkpeekTest::SetUp();
    Put("x.pic", BuildPic({MakeBitmap(9, 3, Band)}));
    // A listing longer than any buffer: 300 bitmaps.
    Put("many.pic", BuildPic(std::vector<FixtureBitmap>(300, MakeBitmap(9, 3, Band))));
  }
};

TEST_F(Process, StandardOutputIsCheckedToItsClose) {
  struct Case {
    std::vector<std::string> arguments;
    Out out;
    std::string message;
  };
  const std::string full = "inkpeek: standard output: No space left on device\n";
  const std::string closed = "inkpeek: standard output: Bad file descriptor\n";
  const Case cases[] = {
      {{"x.pic"}, Out::kFull, full},
      {{"many.pic"}, Out::kFull, full},
      {{"x.pic"}, Out::kClosed, closed},
      {{"--help"}, Out::kFull, full},
      {{"--help"}, Out::kClosed, closed},
      {{"--version"}, Out::kFull, full},
      {{"--version"}, Out::kClosed, closed},
      {{"x.pic", "-"}, Out::kFull, full},
      {{"--show", "x.pic"},
       Out::kFull,
       "inkpeek: standard output: standard output cannot be written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + (c.out == Out::kFull ? " > /dev/full" : " >&-"));
    const Ran ran = Spawn(c.arguments, c.out);
    EXPECT_EQ(ran.status, kNotDone) << "signal " << ran.signal;
    EXPECT_EQ(ran.err, c.message);
  }
  // Written whole, the same runs end well.
  for (const char* option : {"--help", "--version"}) {
    const Ran ran = Spawn({option}, Out::kFile);
    EXPECT_EQ(ran.status, kSound) << option;
    EXPECT_NE(ran.out, "") << option;
    EXPECT_EQ(ran.err, "") << option;
  }
  const Ran listed = Spawn({"many.pic"}, Out::kFile);
  EXPECT_EQ(listed.status, kSound);
  EXPECT_EQ(listed.out, Run({"many.pic"}).out);
}

// libchafa (and glib with it) is loaded to draw, not at every start: the
// loader's own account of the files it maps (LD_DEBUG=files) names it only
// for --show, and the drawing is libchafa's.
TEST_F(Process, LibchafaOnlyToDraw) {
  ASSERT_EQ(setenv("LD_DEBUG", "files", 1), 0);
  const Ran version = Spawn({"--version"}, Out::kFile);
  const Ran listed = Spawn({"x.pic"}, Out::kFile);
  const Ran shown = Spawn({"--show", "x.pic"}, Out::kFile);
  unsetenv("LD_DEBUG");
  EXPECT_EQ(version.status, kSound);
  EXPECT_EQ(listed.status, kSound);
  EXPECT_EQ(shown.status, kSound);
  for (const std::string_view library : {"libchafa.so", "libglib-2.0.so"}) {
    SCOPED_TRACE(library);
    EXPECT_EQ(version.err.find(library), std::string::npos);
    EXPECT_EQ(listed.err.find(library), std::string::npos);
    EXPECT_NE(shown.err.find(library), std::string::npos);
  }
  EXPECT_NE(shown.err.find("file=libchafa.so.0 [0];  dynamically loaded by"), std::string::npos);
  EXPECT_EQ(shown.out, Run({"--show", "x.pic"}).out);
}

// Where no libchafa can be loaded (here one that lacks its functions comes
// first), --show says so once and draws in half blocks, as on Windows.
TEST_F(Process, WithoutLibchafaHalfBlocks) {
  ASSERT_EQ(setenv("LD_LIBRARY_PATH", NO_CHAFA_FOLDER, 1), 0);
  const Ran shown = Spawn({"--show", "x.pic", "x.pic"}, Out::kFile);
  unsetenv("LD_LIBRARY_PATH");
  EXPECT_EQ(shown.status, kSound);
  EXPECT_EQ(shown.err,
            "inkpeek: warning: libchafa is not installed (Debian's libchafa0): drawn in half "
            "blocks, in 24-bit colour\n");
  // 9 x 3 pixels: two lines of half blocks, the upper pixel black or white.
  EXPECT_NE(shown.out.find("\x1b[38;2;0;0;0m"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\u2580"), std::string::npos) << shown.out;
}

TEST_F(Process, OnlyARegularFileIsRead) {
  ASSERT_EQ(mkfifo("f.pic", 0644), 0);
  Put("y.pic", BuildPic({MakeBitmap(9, 3, Band)}));
  // A pipe, as a shell's "<(cat x.pic)" gives it, with the file in it.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string bytes = Get("x.pic");
  ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(ends[1]);
  const std::string piped = "/dev/fd/" + std::to_string(ends[0]);
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"f.pic"}, "inkpeek: f.pic: not a regular file\n"},
      {{"f.pic", "f.png"}, "inkpeek: f.pic: not a regular file\n"},
      {{"/dev/zero"}, "inkpeek: /dev/zero: not a regular file\n"},
      {{piped}, "inkpeek: " + piped + ": not a regular file\n"},
      {{"."}, "inkpeek: .: is a folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const Ran ran = Spawn(c.arguments, Out::kFile);
    EXPECT_EQ(ran.signal, 0) << "held up";
    EXPECT_EQ(ran.status, kNotDone);
    EXPECT_EQ(ran.err, c.message);
    EXPECT_EQ(ran.out, "");
  }
  close(ends[0]);
  // One FIFO among the files stops only its own listing.
  const Ran ran = Spawn({"x.pic", "f.pic", "y.pic"}, Out::kFile);
  EXPECT_EQ(ran.signal, 0) << "held up";
  EXPECT_EQ(ran.status, kNotDone);
  EXPECT_EQ(ran.err, "inkpeek: f.pic: not a regular file\n");
  EXPECT_EQ(ran.out, Run({"x.pic", "none.pic", "y.pic"}).out);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"err", "f.pic", "many.pic", "x.pic", "y.pic"}));
}

}  // namespace
}  // namespace psion::testing
