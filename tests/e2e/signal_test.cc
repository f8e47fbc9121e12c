// Signals that arrive in passing change nothing, and a tool that is stopped
// and continued takes up its terminal mode again, whatever mode the shell
// has set in the while.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/prompts.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

using Steps = std::vector<std::pair<std::string, std::string>>;

const std::string kUpper = UpperPrompt(50);
const std::string kFinish = " >>> Press any key to finish.\r\n";

// Signals whose default is to be ignored, and the continue, which we handle.
constexpr int kInPassing[] = {SIGWINCH, SIGCHLD, SIGURG, SIGCONT};

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + i / 4099) % 256);
  return bytes;
}

bool Stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  stat >> pid_field >> name >> state;
  return state == "T";
}

template <typename Condition>
bool Within(int milliseconds, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

struct Result {
  int status = -1;
  std::string screen;
  std::vector<std::string> outputs;
};

class Signals : public ToolTest {
 protected:
  struct Road {
    std::string name;
    std::string program;
    size_t input_size;
    Steps steps;  // the closing prompt's key last
    std::vector<std::string> outputs;
  };

  // Runs `road` on `input`; with `storm`, a burst of signals comes before
  // each reply, and signals keep coming while the tool works after it.
  Result Run(const Road& road, const std::string& input, bool storm) {
    Put("in.raw", input);
    // The storm goes on while the tool ends, and so meets a sanitized
    // tool's leak check at its exit, which stops the process by attaching
    // to it with ptrace and waits for the stop that the attach sends: a
    // SIGCONT in between takes that SIGSTOP away, and the check waits for
    // ever. The quiet run of the same road keeps the leak check.
    SessionOptions options;
    if (storm) options.environment = {"LSAN_OPTIONS=detect_leaks=0"};
    auto session = Start(road.program, {"in.raw"}, options);
    std::atomic<bool> working{false};
    std::atomic<bool> done{false};
    std::thread sender([&] {
      while (!done) {
        if (working) {
          for (const int signal_number : kInPassing) session->Signal(signal_number);
        }
        // Paced so that the tool gets on between signals: SIGCONT, which
        // the tools handle, ends every wait it comes in, and a storm faster
        // than a sanitized tool on a busy machine can take one step holds
        // it in place.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    for (const auto& [prompt, reply] : road.steps) {
      // Slow under the sanitizers on a busy machine: what counts is the result.
      if (!session->Expect(prompt, 120000)) ADD_FAILURE() << "no " << prompt;
      working = false;
      for (int burst = 0; storm && burst < 50; ++burst) {
        for (const int signal_number : kInPassing) session->Signal(signal_number);
      }
      session->Type(reply);
      working = storm;
    }
    Result result;
    result.status = session->Finish(120000);
    done = true;
    sender.join();
    result.screen = session->screen();
    EXPECT_TRUE(session->ModeRestored());
    for (const std::string& name : road.outputs) result.outputs.push_back(Get(name));
    return result;
  }
};

TEST_F(Signals, InPassingChangeNothing) {
  // The large roads: 40 bitmaps of 200 x 2600 pixels, 8 MiB to slice (32
  // of the file layer's buffers).
  const Road roads[] = {
      {"converter",
       kInkpack,
       size_t{40} * 200 * 2600,
       {{kBitmaps, "40\r"}, {kSizes, "n"}, {kRowsMany, "200\r"}, {kFinish, "k"}},
       {"IN.PIC"}},
      {"converter, sizes asked",
       kInkpack,
       2 * 8 + 3 * 16,
       {{kBitmaps, "2\r"},
        {kSizes, "y"},
        {"no. 1: ", "2\r"},
        {"no. 1: ", "8\r"},
        {"no. 2: ", "3\r"},
        {"no. 2: ", "16\r"},
        {kFinish, "k"}},
       {"IN.PIC"}},
      {"slicer",
       kTonesift,
       size_t{8} << 20,
       {{kLower, "50\r"}, {kUpper, "150\r"}, {kFinish, "k"}},
       {"IN.BLK", "IN.GRY"}},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const std::string input = Pattern(road.input_size);
    const Result quiet = Run(road, input, false);
    const Result stormy = Run(road, input, true);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(stormy.status, quiet.status);
    EXPECT_EQ(stormy.screen, quiet.screen);
    EXPECT_TRUE(stormy.outputs == quiet.outputs) << "the outputs differ";
  }
}

// True when the terminal is in the tools' mode, which no shell uses: no
// echo, and Ctrl-C an ordinary key.
bool InToolMode(const termios& mode) {
  return (mode.c_lflag & ECHO) == 0 && mode.c_cc[VINTR] == _POSIX_VDISABLE;
}

TEST_F(Signals, ContinuedToolSetsItsModeAgain) {
  const Steps rest = {{"file: ", "2\r"}, {kFinish, "k"}};
  Put("scan.raw", std::string(20, '\0'));
  std::string plain;
  for (const int stop : {0, SIGSTOP}) {
    SCOPED_TRACE(stop);
    auto session = Start(kInkpack, {"scan.raw"});
    ASSERT_TRUE(session->Expect(kBitmaps));
    if (stop != 0) {
      session->Signal(stop);
      ASSERT_TRUE(Within(5000, [&] { return Stopped(session->pid()); }));
      // The shell takes the terminal back in its own mode, echo and all.
      session->SetMode(session->start_mode());
      session->Signal(SIGCONT);
      ASSERT_TRUE(Within(5000, [&] { return InToolMode(session->Mode()); }))
          << "the terminal was left in the shell's mode";
    }
    session->Type("1\r");
    for (const auto& [prompt, reply] : rest) {
      ASSERT_TRUE(session->Expect(prompt)) << session->screen();
      session->Type(reply);
    }
    // One key ends the closing prompt: no Enter is waited for.
    EXPECT_EQ(session->Finish(5000), 0);
    EXPECT_TRUE(session->ModeRestored());
    if (stop == 0) plain = session->screen();
    // Nothing echoed twice.
    EXPECT_EQ(session->screen(), plain);
  }
}

// As a user at bash would: the waiting tool is stopped with kill -TSTP,
// brought back with fg, and answered.
TEST_F(Signals, StoppedAndBroughtBackByTheShell) {
  Put("scan.raw", std::string(20, '\0'));
  SessionOptions options;
  options.environment = {"PS1=$ ", "HISTFILE=/dev/null"};
  auto shell = Start("/bin/bash", {"--norc", "--noprofile", "-i"}, options);
  ASSERT_TRUE(shell->Expect("$ "));
  shell->Type(kInkpack + " scan.raw\r");
  ASSERT_TRUE(shell->Expect(kBitmaps)) << shell->screen();
  const pid_t job = shell->ForegroundGroup();
  ASSERT_NE(job, shell->pid());
  kill(-job, SIGTSTP);
  ASSERT_TRUE(shell->Expect("Stopped")) << shell->screen();
  ASSERT_TRUE(shell->Expect("$ "));
  shell->Type("fg\r");
  ASSERT_TRUE(Within(5000, [&] {
    return shell->ForegroundGroup() == job && InToolMode(shell->Mode());
  })) << "the terminal was left in the shell's mode";
  shell->Type("1\r");
  ASSERT_TRUE(shell->Expect("file: ")) << shell->screen();
  shell->Type("2\r");
  ASSERT_TRUE(shell->Expect(kFinish)) << shell->screen();
  // One key, no Enter: the tool ends and the shell asks again.
  shell->Type("k");
  EXPECT_TRUE(shell->Expect("$ ")) << shell->screen();
  // The key stays for the shell, as it should: rub it out.
  shell->Type(
      "\x7f"
      "exit\r");
  EXPECT_EQ(shell->Finish(5000), 0) << shell->screen();
  const std::string& screen = shell->screen();
  const std::string after_fg = screen.substr(screen.find("fg\r\n"));
  EXPECT_NE(after_fg.find(
                Lines({"1", kRowsOne + "2", " --- There are 2 rows and 10 columns in SCAN.RAW."})),
            std::string::npos)
      << after_fg;
}

}  // namespace
}  // namespace psion::testing
