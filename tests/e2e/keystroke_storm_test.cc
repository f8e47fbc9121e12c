// Random keystrokes at every prompt of both tools, from a fixed seed:
// printable text, control keys, escape sequences whole and cut, UTF-8 and
// stray bytes, over-long lines. Every run must end in an orderly end, an
// error stop 106 (or 100, when the converter is told of more rows than its
// input holds), or wait at a prompt again (then the quit key ends it with
// 255): never a crash, another status, or a hang.
#include <map>
#include <random>
#include <thread>

#include "tests/support/prompts.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

using Steps = std::vector<std::pair<std::string, std::string>>;

struct Prompt {
  std::string name;
  const std::string* program;
  Steps steps;  // the last step's prompt is the one the storm hits
};

const std::vector<Prompt>& Prompts() {
  static const std::vector<Prompt> prompts = {
      {"bitmaps", &kInkpack, {{kBitmaps, ""}}},
      {"size question", &kInkpack, {{kBitmaps, "2\r"}, {"[Y/N]:  ", ""}}},
      {"rows of all", &kInkpack, {{kBitmaps, "2\r"}, {"[Y/N]:  ", "n"}, {"files: ", ""}}},
      {"rows of one", &kInkpack, {{kBitmaps, "2\r"}, {"[Y/N]:  ", "y"}, {"no. 1: ", ""}}},
      {"columns of one",
       &kInkpack,
       {{kBitmaps, "2\r"}, {"[Y/N]:  ", "y"}, {"no. 1: ", "1\r"}, {"no. 1: ", ""}}},
      {"lower threshold", &kTonesift, {{kLower, ""}}},
      {"upper threshold", &kTonesift, {{kLower, "100\r"}, {"255):  ", ""}}},
  };
  return prompts;
}

// Printable noise rubbed out again, then a number with arrow and control
// keys among its digits: most of these are whole numbers, some in range.
std::string EditedNumber(std::mt19937& random) {
  std::string keys;
  const int noise = static_cast<int>(random() % 20);
  for (int n = 0; n < noise; ++n) keys += static_cast<char>(' ' + random() % 95);
  for (int n = 0; n < noise; ++n) keys += random() % 2 ? "\x7f" : "\b";
  static const char* const kIgnored[] = {"\x1b[A", "\x1b[D", "\x1bOP", "\x03", "\t", "\x01"};
  if (random() % 4 == 0) keys += random() % 2 ? "-" : "+";
  const int digits = static_cast<int>(random() % 4) + 1;
  for (int n = 0; n < digits; ++n) {
    keys += static_cast<char>('0' + random() % 10);
    if (random() % 3 == 0) keys += kIgnored[random() % 6];
  }
  return keys;
}

std::string RandomKeys(std::mt19937& random) {
  if (random() % 3 == 0) return EditedNumber(random);
  static const std::vector<std::string> sequences = {
      "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOP", "\x1b[15~", "\x1b[1;5C", "\x1b[[A",
      "\x1b",   "\x1b[",  "\x1b[1", "\x1bx",  "\x7f",   "\b",       "\r",        "\n",
      "é",      "€",      "😀",      "\xc3",   "\x80",   "\xff",     "$",         "+",
      "-",      " ",      "\t",     "12",     "$FF",    "0000",     "2147483648"};
  std::string keys;
  const int pieces = static_cast<int>(random() % 12) + 1;
  for (int i = 0; i < pieces; ++i) {
    switch (random() % 5) {
      case 0:  // a known key or fragment
        keys += sequences[random() % sequences.size()];
        break;
      case 1:  // digits
        for (int n = static_cast<int>(random() % 12); n >= 0; --n)
          keys += char('0' + random() % 10);
        break;
      case 2:  // any byte but the quit key
        for (int n = static_cast<int>(random() % 6); n >= 0; --n) {
          char c = static_cast<char>(random() % 256);
          keys += c == '\x1c' ? 'q' : c;
        }
        break;
      case 3:  // an over-long line
        keys += std::string(120 + random() % 100, static_cast<char>('0' + random() % 10));
        break;
      default:  // printable text
        for (int n = static_cast<int>(random() % 8); n >= 0; --n) keys += char(' ' + random() % 95);
        break;
    }
  }
  return keys;
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  char piece[4];
  for (const char c : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", static_cast<unsigned char>(c));
    hex += piece;
  }
  return hex;
}

// Runs one storm; returns what went wrong, or nothing. `status` is how the
// run ended.
std::string Storm(const Prompt& prompt, const std::string& keys, const std::string& folder,
                  int& status) {
  SessionOptions options;
  options.folder = folder;
  PtySession session(*prompt.program, {"scan.raw"}, options);
  for (const auto& [text, reply] : prompt.steps) {
    if (!session.Expect(text, 10000)) return "prompt " + text + " not shown";
    session.Type(reply);
  }
  session.Type(keys + "\r");
  status = -1;
  for (int waited = 0; status < 0 && waited < 10000; waited += 20) {
    status = session.WaitForEnd(20);
    // Every key taken, and no end after the longest pause a key can need:
    // the tool waits at a prompt.
    if (status < 0 && session.UnreadKeys() == 0) {
      status = session.WaitForEnd(150);
      if (status < 0) {
        session.Type("\x1c");
        status = session.Finish(5000);
        // On a loaded machine the tool may still be busy with the last line
        // when the quit key comes; a break acts only at its next wait or
        // write, so an end of its own (checked below) is as good as 255.
        if (status < 0) return "no end at the quit key";
      }
    }
  }
  if (status < 0) status = session.Finish(1000);
  const bool short_input = status == 100 && prompt.program == &kInkpack;
  if (status != 0 && status != 106 && status != 255 && !short_input) {
    return "status " + std::to_string(status) + "\n" + session.screen();
  }
  if (!session.ModeRestored()) {
    const termios now = session.Mode();
    char mode[64];
    std::snprintf(mode, sizeof mode, " (status %d, lflag %o, iflag %o)", status,
                  static_cast<unsigned>(now.c_lflag), static_cast<unsigned>(now.c_iflag));
    return "terminal not restored" + std::string(mode) + "\n" + session.screen();
  }
  return "";
}

class KeystrokeStorm : public ToolTest {};

TEST_F(KeystrokeStorm, EveryPromptSurvivesRandomKeys) {
  constexpr int kStorms = 2100;
  constexpr int kWorkers = 8;
  std::vector<std::string> problems(kStorms);
  std::vector<int> statuses(kStorms);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    const std::string folder = Path("w" + std::to_string(w));
    fs::create_directory(folder);
    Put("w" + std::to_string(w) + "/scan.raw", std::string(64, '\0'));
    workers.emplace_back([&, w, folder] {
      for (int storm = w; storm < kStorms; storm += kWorkers) {
        std::mt19937 random(static_cast<unsigned>(storm) * 7919u + 1);
        const Prompt& prompt = Prompts()[static_cast<size_t>(storm) % Prompts().size()];
        const std::string keys = RandomKeys(random);
        const std::string problem =
            Storm(prompt, keys, folder, statuses[static_cast<size_t>(storm)]);
        if (!problem.empty()) {
          problems[static_cast<size_t>(storm)] =
              prompt.name + ", keys " + Hex(keys) + ": " + problem;
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  int failed = 0;
  for (const std::string& problem : problems) {
    if (!problem.empty() && ++failed <= 5) ADD_FAILURE() << problem;
  }
  EXPECT_EQ(failed, 0);
  std::map<int, int> endings;
  for (const int status : statuses) ++endings[status];
  std::string summary;
  for (const auto& [status, count] : endings) {
    summary += " " + std::to_string(count) + " x " + std::to_string(status) + ",";
  }
  std::printf("storm endings by exit status:%s\n", summary.c_str());
}

}  // namespace
}  // namespace psion::testing
