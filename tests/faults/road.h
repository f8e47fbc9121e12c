// One road through a tool, run on the pseudo-terminal with a fault plan of
// the test's (PSION_FAULT) and the calls it made read back from the tool's
// trace (PSION_FAULT_TRACE), in a folder of its own: the tool's files in
// run/, its scratch folder (TMPDIR) in tmp/.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/pty_session.h"

namespace psion::testing {

using Steps = std::vector<std::pair<std::string, std::string>>;

inline const std::string kClosingPrompt = " >>> Press any key to finish.\r\n";

// A call to fail on every run of a road, to force the road that other
// systems take: the first call of `name` (on the scratch folder, when
// `in_scratch`), with the errno `error`.
struct Forced {
  std::string name;
  bool in_scratch = false;
  std::string error;
};

struct Road {
  std::string name;
  std::string program;
  std::string input_name;
  std::string input;
  Steps steps;  // the closing prompt's key last
  std::vector<std::string> outputs;
  std::string not_found;  // the message when the input does not open
  std::vector<Forced> forced;
};

// A road by its name, in test names and messages.
inline void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

// The roads of the matrix.
const std::vector<Road>& Roads();

// One system call as the trace tells it.
struct Call {
  std::string name;
  int fd = -1;  // the descriptor it used; -1 for one that makes one
  long long asked = 0;
  long long result = 0;
  int error = 0;
  std::string path;  // "-" for none
};

struct Outcome {
  int status = -1;
  std::string screen;
  bool mode_restored = false;
  bool input_unchanged = false;
  std::map<std::string, std::string> outputs;  // the outputs that exist
  std::vector<std::string> scratch_left;       // whatever TMPDIR holds
  std::vector<std::string> strays;             // files nobody asked for
  std::vector<Call> trace;
};

struct RunOptions {
  std::string plan;  // PSION_FAULT, or empty for a clean run
  // A TMPDIR of its own instead of tmp/, and a preparation in the child.
  std::string scratch_folder;
  std::function<bool()> prepare;
};

// Runs `road` afresh in `folder` (emptied first).
Outcome RunRoad(const Road& road, const std::filesystem::path& folder,
                const RunOptions& options = {});

// The plan that fails the road's forced calls, for a run in `folder`.
std::string ForcingPlan(const Road& road, const std::filesystem::path& folder);

// Runs `program` with `arguments` in `folder`/run, with no terminal and
// standard input empty, as in CI, its output streams into `folder`/out and
// `folder`/err, its trace into `folder`/trace, TMPDIR `folder`/tmp, and
// `plan` as PSION_FAULT unless it is empty. Returns its exit status, or -1
// when it did not exit.
int SpawnTool(const char* program, const std::vector<std::string>& arguments,
              const std::filesystem::path& folder, const std::string& plan);

// The calls that a tool's trace (PSION_FAULT_TRACE) at `path` tells.
std::vector<Call> ReadTrace(const std::filesystem::path& path);

// The bytes that the calls before call `number` (from 1) of `trace` had
// written in order (write, copy_file_range) to each file that was opened by
// name. Writes at places (pwrite) are not counted: what they leave in a
// file that stops is for the tool to cut back to a beginning of the whole.
std::map<std::string, long long> WrittenBefore(const std::vector<Call>& trace, size_t number);

// The whole of the file at `path`; empty when it cannot be read.
std::string Read(const std::filesystem::path& path);

// When the file at `path` was last written.
timespec Modified(const std::filesystem::path& path);

}  // namespace psion::testing
