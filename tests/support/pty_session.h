// Runs a tool on a pseudo-terminal of the test's own, as a user at a
// terminal would: the test waits for texts on the screen, types keys, and
// reads the exit status, the keys left unread and the terminal's mode.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

namespace psion::testing {

struct SessionOptions {
  std::string folder;                    // the tool's working folder
  bool drop_root = false;                // run as the unprivileged user "nobody"
  std::vector<std::string> environment;  // extra NAME=value settings
  // Runs in the child before the tool starts; false ends the child with
  // kCannotPrepare (for a test to skip what this machine cannot set up).
  std::function<bool()> prepare;
};

inline constexpr int kCannotPrepare = 123;

class PtySession {
 public:
  // Starts `program` with `arguments` (argv[1] on) in `options.folder`.
  PtySession(const std::string& program, const std::vector<std::string>& arguments,
             const SessionOptions& options);
  ~PtySession();

  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Waits until `text` appears on the screen after the last text waited for.
  // Returns false when it does not within the time limit.
  bool Expect(const std::string& text, int timeout_ms = 10000);
  // Waits until one of `texts` appears after the last text waited for and
  // returns the index of the one that appears first; -1 when the tool ends
  // or the time limit passes before any does.
  int ExpectAny(const std::vector<std::string>& texts, int timeout_ms = 10000);
  // Takes in what the tool writes within `timeout_ms`, for callers that
  // look at the screen themselves.
  void Pump(int timeout_ms) { ReadAvailable(timeout_ms); }
  void Type(const std::string& keys);
  void Signal(int signal_number);

  // Waits for the tool to end and returns its exit status, 128 + the signal
  // when a signal ended it, or -1 when it had to be killed after the limit.
  int Finish(int timeout_ms = 30000);
  // Like Finish, but leaves a tool that is still running after the limit
  // alone and returns -1.
  int WaitForEnd(int timeout_ms);

  pid_t pid() const { return pid_; }
  // The terminal's foreground process group: a job that a shell started.
  pid_t ForegroundGroup() const;
  const std::string& screen() const { return screen_; }
  // Keys typed and not read by the tool (valid after Finish).
  int UnreadKeys() const;
  // True when the terminal is back in the mode it was started in.
  bool ModeRestored() const;
  // The terminal's mode now, and a way to set it as a shell would.
  termios Mode() const;
  void SetMode(const termios& mode);
  const termios& start_mode() const { return start_mode_; }
  // True while the terminal still reads whole lines (the tool has not yet
  // switched it to single keys).
  bool ReadsLines() const;

 private:
  void ReadAvailable(int timeout_ms);
  // True once the tool has ended; the first time, reaps it and reads the
  // rest of its screen.
  bool Ended();
  void Reaped(int wait_status);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open so the terminal outlives the tool
  termios start_mode_ = {};
  std::string screen_;
  size_t matched_ = 0;
  int status_ = -1;
};

struct PlainRun {
  std::string output;  // standard output
  int status = -1;
};

// Runs `program` with no controlling terminal (a new session), `input` as
// its standard input and a pipe as its standard output, the descriptors
// `closed` closed, and the extra NAME=value settings of `environment`. A
// run that has not ended within 20 s is killed, with the status -1.
PlainRun RunWithoutTerminal(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& folder, const std::string& input,
                            const std::vector<int>& closed = {},
                            const std::vector<std::string>& environment = {});

// Stands for CR LF in expected screens, to keep them readable.
std::string Lines(std::initializer_list<std::string> lines);

}  // namespace psion::testing
