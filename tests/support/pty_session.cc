/*
 * Runs a program as a child, on a pseudo-terminal or on plain pipes, and gathers its output in a
 * string for tests to compare. A session holds both ends of the terminal: the master carries keys
 * in and screen bytes out, the slave serves mode queries and the end marker. No thread reads in
 * the background, so the screen grows only while a caller waits or pumps. matched_ marks how far
 * the waits have consumed the screen, and status_ stays -1 until the child has been reaped. Both
 * ways of running share Exec in the child and DecodeStatus in the parent.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace psion::testing {
namespace {

// Built from nothing rather than copied from the machine's terminal, so screens do not depend on
// where the test runs. ONLCR makes the tool's "a\n" arrive as the three bytes "a\r\n", and ECHO
// puts typed keys on the screen too, where Expect can match them.
termios CookedMode() {
  termios mode = {};
  mode.c_iflag = ICRNL | IXON | BRKINT;
  mode.c_oflag = OPOST | ONLCR;
  mode.c_cflag = CS8 | CREAD | CLOCAL | B38400;
  mode.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  mode.c_cc[VINTR] = 3;
  mode.c_cc[VQUIT] = 034;
  mode.c_cc[VERASE] = 0177;
  mode.c_cc[VKILL] = 025;
  mode.c_cc[VEOF] = 4;
  mode.c_cc[VSUSP] = 032;
  // Counts only once ICANON is off: a tool that clears just that flag gets each key as it comes.
  mode.c_cc[VMIN] = 1;
  cfsetispeed(&mode, B38400);
  cfsetospeed(&mode, B38400);
  return mode;
}

// Runs in the forked child and leaves only by execv or _exit, which skips the exit handlers and
// unflushed stdio buffers inherited from the test. A failed step shows up as an exit status: 123
// for prepare, 121 for the folder, 122 for dropping root, 127 for execv.
[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& arguments,
                       const SessionOptions& options) {
  const std::string& folder = options.folder;
  // Comes first, so it still has root's rights and the test's current folder.
  if (options.prepare && !options.prepare()) _exit(kCannotPrepare);
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(121);
  if (options.drop_root && getuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
    // The user goes last: once setuid has given up root, the process may no longer change its
    // groups.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(122);
  }
  for (const std::string& setting : options.environment) {
    // putenv keeps the pointer instead of copying, so these strings have to live until execv.
    putenv(const_cast<char*>(setting.c_str()));
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Exit code 3 gives 3; death by SIGKILL, signal 9, gives 137.
int DecodeStatus(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::vector<std::string>& arguments,
                       const SessionOptions& options)
    : start_mode_(CookedMode()) {
  winsize size = {25, 80, 0, 0};
  pid_ = forkpty(&master_, nullptr, &start_mode_, &size);
  if (pid_ == 0) Exec(program, arguments, options);
  // ptsname_r: sessions start on several threads at once, and ptsname's
  // one buffer could name another session's terminal.
  char name[64];
  if (pid_ > 0 && ptsname_r(master_, name, sizeof name) == 0) {
    // O_NOCTTY keeps the terminal from becoming the test's own controlling one, and O_CLOEXEC
    // keeps this descriptor out of programs started later.
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
}

PtySession::~PtySession() {
  // With status_ at -1 the child is not yet reaped and pid_ still names it. The test for a
  // positive pid matters as well: after a failed fork, kill(-1) would signal every process the
  // test may reach.
  if (pid_ > 0 && status_ == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

// Makes at most one read of up to 4096 bytes. The timeout is the longest wait, not a fixed one,
// since poll returns as soon as bytes arrive; a timeout or error adds nothing, so callers loop.
void PtySession::ReadAvailable(int timeout_ms) {
  pollfd fd = {master_, POLLIN, 0};
  if (poll(&fd, 1, timeout_ms) <= 0) return;
  char buffer[4096];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) screen_.append(buffer, static_cast<size_t>(n));
}

bool PtySession::Expect(const std::string& text, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Searched before the clock is looked at, so text already on the screen is found even with a
    // limit of 0. With "A? A? " on the screen, waiting twice for "A? " moves matched_ to 3 and
    // then 6; a failed wait leaves it alone.
    const size_t found = screen_.find(text, matched_);
    if (found != std::string::npos) {
      matched_ = found + text.size();
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    ReadAvailable(20);
  }
}

int PtySession::ExpectAny(const std::vector<std::string>& texts, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int first = -1;
    size_t first_at = std::string::npos;
    for (size_t i = 0; i < texts.size(); ++i) {
      const size_t found = screen_.find(texts[i], matched_);
      // npos is the largest size_t, so an absent text never wins. On a tie the lower index stays:
      // for "ab" and "a", both found at 0, the result is 0 and matched_ moves by 2.
      if (found < first_at) {
        first = static_cast<int>(i);
        first_at = found;
      }
    }
    if (first >= 0) {
      matched_ = first_at + texts[static_cast<size_t>(first)].size();
      return first;
    }
    // The screen is read whole once the tool has ended: one look more.
    if (status_ != -1 || std::chrono::steady_clock::now() > deadline) return -1;
    if (!Ended()) ReadAvailable(20);
  }
}

bool PtySession::Ended() {
  if (status_ != -1) return true;
  int wait_status = 0;
  // Gives 0 while the child runs. The pid comes back only once, so the wait status goes straight
  // to Reaped, which records it.
  if (waitpid(pid_, &wait_status, WNOHANG) != pid_) return false;
  Reaped(wait_status);
  return true;
}

void PtySession::Reaped(int wait_status) {
  // The tool's last bytes may still be on their way through the pty: the
  // kernel hands them to the master from a work queue, late on a loaded
  // machine. A marker written from our own side goes the same way behind
  // them, so once it has come, everything the tool wrote has come too.
  static constexpr std::string_view kEndMarker = "\x01<end of the tool's output>\x01";
  // Searching from here each time, not from the last read, finds a marker split over two reads.
  // The marker has no newline, so ONLCR leaves it unchanged.
  const size_t from = screen_.size();
  if (write(slave_, kEndMarker.data(), kEndMarker.size()) ==
      static_cast<ssize_t>(kEndMarker.size())) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    size_t at = std::string::npos;
    while ((at = screen_.find(kEndMarker, from)) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      ReadAvailable(50);
    }
    // Tests compare whole screens, so the marker is cut out, and anything written behind it stays.
    // matched_ is never beyond `from`, so the cut cannot shift it.
    if (at != std::string::npos) screen_.erase(at, kEndMarker.size());
  }
  // What another process on the terminal (wine's own) still writes.
  for (size_t before = 0; before != screen_.size();) {
    // Noted before the read: the loop ends after the first wait of 30 ms that brings nothing new.
    before = screen_.size();
    ReadAvailable(30);
  }
  status_ = DecodeStatus(wait_status);
}

// The keys pass through the terminal's input handling: in the starting mode "y\r" is read as "y\n"
// by ICRNL, and byte 3 interrupts the foreground group.
void PtySession::Type(const std::string& keys) {
  [[maybe_unused]] ssize_t n = write(master_, keys.data(), keys.size());
}

void PtySession::Signal(int signal_number) { kill(pid_, signal_number); }

int PtySession::WaitForEnd(int timeout_ms) {
  if (status_ >= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!Ended()) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    // Reading goes on during the wait because a tool that fills the terminal's buffer would block
    // in its write and never end.
    ReadAvailable(10);
  }
  return status_;
}

int PtySession::Finish(int timeout_ms) {
  const int status = WaitForEnd(timeout_ms);
  if (status >= 0) return status;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Differs from -1 so that the destructor does not kill and wait again. Reaped is not run on this
  // path: the screen holds what was read up to the limit.
  status_ = -2;  // reaped: nothing left to wait for
  return -1;
}

int PtySession::UnreadKeys() const {
  // Stays -1 when the ioctl fails, which no real count can be.
  int count = -1;
  ioctl(slave_, FIONREAD, &count);
  return count;
}

bool PtySession::ModeRestored() const {
  termios now = {};
  if (tcgetattr(slave_, &now) != 0) return false;
  // The control flags and speeds are left out of the comparison.
  return now.c_iflag == start_mode_.c_iflag && now.c_oflag == start_mode_.c_oflag &&
         now.c_lflag == start_mode_.c_lflag &&
         std::memcmp(now.c_cc, start_mode_.c_cc, sizeof now.c_cc) == 0;
}

// Asked on the master, because on the slave the call needs the terminal to be the caller's
// controlling one.
pid_t PtySession::ForegroundGroup() const { return tcgetpgrp(master_); }

termios PtySession::Mode() const {
  termios now = {};
  tcgetattr(slave_, &now);
  return now;
}

void PtySession::SetMode(const termios& mode) { tcsetattr(slave_, TCSANOW, &mode); }

bool PtySession::ReadsLines() const {
  termios now = {};
  return tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON) != 0;
}

namespace {

// Reads the child's output from `fd` until the child `pid` ends; returns its
// wait status, or kills it and returns -1 after 20 s.
int Collect(int fd, pid_t pid, std::string& output) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buffer[4096];
  bool open = true;
  int wait_status = 0;
  while (waitpid(pid, &wait_status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    pollfd ready = {fd, POLLIN, 0};
    if (!open || poll(&ready, 1, 10) <= 0) {
      // At end of file poll would return at once, so a child that closed its output but still runs
      // is waited for by sleeping instead of spinning.
      if (!open) usleep(10 * 1000);
      continue;
    }
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) output.append(buffer, static_cast<size_t>(n));
    open = n > 0;
  }
  // The child has ended: what it wrote last is waiting.
  for (ssize_t n; open && (n = read(fd, buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<size_t>(n));
  }
  return wait_status;
}

}  // namespace

PlainRun RunWithoutTerminal(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& folder, const std::string& input,
                            const std::vector<int>& closed,
                            const std::vector<std::string>& environment) {
  int to_child[2];
  int from_child[2];
  PlainRun run;
  // dup2 clears the close-on-exec flag on its copies, so the program gets just those. Had it kept
  // the writing end of its own input, it would never see the end of that input.
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    // After the dup2 calls, which would otherwise open 0 or 1 again.
    for (const int fd : closed) close(fd);
    SessionOptions options;
    options.folder = folder;
    options.environment = environment;
    Exec(program, arguments, options);
  }
  close(to_child[0]);
  // While the parent held this end open, Collect could never read an end of file.
  close(from_child[1]);
  // Lets the write below fail with an error when the program ends without reading its input, where
  // SIGPIPE would end the test process. The setting holds for the whole process from here on.
  signal(SIGPIPE, SIG_IGN);
  [[maybe_unused]] ssize_t written = write(to_child[1], input.data(), input.size());
  close(to_child[1]);
  const int wait_status = Collect(from_child[0], pid, run.output);
  close(from_child[0]);
  if (wait_status >= 0) run.status = DecodeStatus(wait_status);
  return run;
}

// The last line gets its ending too: {"a", "b"} gives the six bytes "a\r\nb\r\n".
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace psion::testing
