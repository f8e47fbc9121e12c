#include "tests/faults/road.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

const std::string kBitmaps = " >>> Enter the number of bitmaps in the input: ";
const std::string kSizes = " >>> Are the bitmaps of different sizes? [Y/N]:  ";

// Pixels that differ from row to row and column to column, so that a byte
// out of place shows in every output.
std::string Pattern(size_t size, size_t period) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / period) % 251);
  return bytes;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Answers each step's prompt, and the closing prompt wherever it comes.
void Drive(PtySession& session, const Steps& steps) {
  for (const auto& [prompt, reply] : steps) {
    const int seen = session.ExpectAny({prompt, kClosingPrompt});
    if (seen < 0) return;
    session.Type(seen == 0 ? reply : "k");
    if (seen == 1) return;
  }
}

}  // namespace

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

timespec Modified(const fs::path& path) {
  struct stat info = {};
  stat(path.c_str(), &info);
  return info.st_mtim;
}

const std::vector<Road>& Roads() {
  // Five bitmaps of 200 rows x 2600 columns: the input takes several reads,
  // each bitmap packs to 65200 bytes, and the PIC's data goes past the end
  // of the output's first block of the file.
  static const std::vector<Road> roads = {
      {"InkpackUniform",
       kInkpack,
       "scan.raw",
       Pattern(size_t{5} * 200 * 2600, 2600),
       {{kBitmaps, "5\r"},
        {kSizes, "n"},
        {" >>> Enter the number of rows in the input files: ", "200\r"},
        {kClosingPrompt, "k"}},
       {"SCAN.PIC"},
       " ### File scan.raw not found.",
       {}},
      {"InkpackVarying",
       kInkpack,
       "scan.raw",
       Pattern(2 * 8 + 3 * 16, 8),
       {{kBitmaps, "2\r"},
        {kSizes, "y"},
        {"rows in bitmap no. 1: ", "2\r"},
        {"columns in bitmap no. 1: ", "8\r"},
        {"rows in bitmap no. 2: ", "3\r"},
        {"columns in bitmap no. 2: ", "16\r"},
        {kClosingPrompt, "k"}},
       {"SCAN.PIC"},
       " ### File scan.raw not found.",
       {}},
      {"Tonesift",
       kTonesift,
       "photo.raw",
       Pattern(600000, 1000),
       {{" >>> Enter the lower slicing threshold ( > 0,  < 255):  ", "50\r"},
        {" >>> Enter the upper slicing threshold ( > 50, < 255):  ", "150\r"},
        {kClosingPrompt, "k"}},
       {"PHOTO.BLK", "PHOTO.GRY"},
       " ### File PHOTO.RAW not found.",
       {}},
  };
  return roads;
}

Outcome RunRoad(const Road& road, const fs::path& folder, const RunOptions& options) {
  fs::remove_all(folder);
  fs::create_directories(folder / "run");
  fs::create_directories(folder / "tmp");
  const fs::path input = folder / "run" / road.input_name;
  std::ofstream(input, std::ios::binary) << road.input;
  const timespec before = Modified(input);

  SessionOptions session_options;
  session_options.folder = (folder / "run").string();
  const std::string scratch =
      options.scratch_folder.empty() ? (folder / "tmp").string() : options.scratch_folder;
  session_options.environment = {"TMPDIR=" + scratch,
                                 "PSION_FAULT_TRACE=" + (folder / "trace").string()};
  if (!options.plan.empty()) session_options.environment.push_back("PSION_FAULT=" + options.plan);
  session_options.prepare = options.prepare;

  Outcome outcome;
  {
    PtySession session(road.program, {road.input_name}, session_options);
    Drive(session, road.steps);
    outcome.status = session.Finish();
    outcome.screen = session.screen();
    outcome.mode_restored = session.ModeRestored();
  }
  const timespec after = Modified(input);
  outcome.input_unchanged =
      Read(input) == road.input && after.tv_sec == before.tv_sec && after.tv_nsec == before.tv_nsec;
  for (const std::string& name : Names(folder / "run")) {
    const bool output =
        std::find(road.outputs.begin(), road.outputs.end(), name) != road.outputs.end();
    if (output) outcome.outputs[name] = Read(folder / "run" / name);
    if (!output && name != road.input_name) outcome.strays.push_back(name);
  }
  outcome.scratch_left = Names(folder / "tmp");
  outcome.trace = ReadTrace(folder / "trace");
  return outcome;
}

int SpawnTool(const char* program, const std::vector<std::string>& arguments,
              const fs::path& folder, const std::string& plan) {
  const std::string trace = "PSION_FAULT_TRACE=" + (folder / "trace").string();
  const std::string fault = "PSION_FAULT=" + plan;
  const std::string tmpdir = "TMPDIR=" + (folder / "tmp").string();
  const std::string out = (folder / "out").string();
  const std::string err = (folder / "err").string();
  const std::string run = (folder / "run").string();
  fs::create_directories(folder / "tmp");
  std::vector<char*> argv = {const_cast<char*>(program)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || out_fd < 0 || err_fd < 0 || chdir(run.c_str()) != 0) _exit(126);
    dup2(null, STDIN_FILENO);
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    putenv(const_cast<char*>(trace.c_str()));
    putenv(const_cast<char*>(tmpdir.c_str()));
    if (!plan.empty()) putenv(const_cast<char*>(fault.c_str()));
    execv(program, argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Call> ReadTrace(const fs::path& path) {
  std::vector<Call> calls;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Call call;
    fields >> call.name >> call.fd >> call.asked >> call.result >> call.error >> std::ws;
    std::getline(fields, call.path);
    calls.push_back(call);
  }
  return calls;
}

std::string ForcingPlan(const Road& road, const fs::path& folder) {
  std::string plan;
  for (const Forced& forced : road.forced) {
    if (!plan.empty()) plan += ';';
    plan += "first=" + forced.name;
    if (forced.in_scratch) plan += "@" + (folder / "tmp").string();
    plan += ",errno=" + forced.error;
  }
  return plan;
}

std::map<std::string, long long> WrittenBefore(const std::vector<Call>& trace, size_t number) {
  std::map<int, std::string> names;  // open descriptors by the file's name
  std::map<std::string, long long> written;
  for (size_t i = 0; i + 1 < number && i < trace.size(); ++i) {
    const Call& call = trace[i];
    if ((call.name == "open" || call.name == "mkostemp") && call.result >= 0) {
      names[static_cast<int>(call.result)] = call.path;
    } else if (call.name == "close") {
      names.erase(call.fd);
    } else if ((call.name == "write" || call.name == "copy_file_range") && call.result > 0) {
      const auto name = names.find(call.fd);
      if (name != names.end()) written[name->second] += call.result;
    }
  }
  return written;
}

}  // namespace psion::testing
