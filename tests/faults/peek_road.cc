#include "tests/faults/peek_road.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/support/pic_fixture.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

bool Checks(int x, int y) { return (x / 3 + y / 2) % 2 == 0; }
bool Stripes(int x, int y) { return (x + 2 * y) % 5 == 0; }

// A sound file of two planes, one three-tone picture; and one of four,
// two pictures, of two sizes, so that a plane out of place shows.
const std::map<std::string, std::vector<uint8_t>>& Inputs() {
  static const std::map<std::string, std::vector<uint8_t>> inputs = {
      {"two.pic", BuildPic({MakeBitmap(40, 12, Checks), MakeBitmap(40, 12, Stripes)})},
      {"four.pic", BuildPic({MakeBitmap(40, 12, Checks), MakeBitmap(40, 12, Stripes),
                             MakeBitmap(24, 30, Stripes), MakeBitmap(24, 30, Checks)})},
  };
  return inputs;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

timespec Modified(const fs::path& path) {
  struct stat info = {};
  stat(path.c_str(), &info);
  return info.st_mtim;
}

// inkpeek in `folder`/run, its output streams into `folder`; returns its
// exit status, or -1 when it did not exit.
int Spawn(const PeekRoad& road, const fs::path& folder, const std::string& plan) {
  const std::string trace = "PSION_FAULT_TRACE=" + (folder / "trace").string();
  const std::string fault = "PSION_FAULT=" + plan;
  const std::string out = (folder / "out").string();
  const std::string err = (folder / "err").string();
  const std::string run = (folder / "run").string();
  std::vector<char*> argv = {const_cast<char*>(INKPEEK_PATH)};
  for (const std::string& a : road.arguments) argv.push_back(const_cast<char*>(a.c_str()));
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
    if (!plan.empty()) putenv(const_cast<char*>(fault.c_str()));
    execv(INKPEEK_PATH, argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

const std::vector<PeekRoad>& PeekRoads() {
  static const std::vector<PeekRoad> roads = {
      {"PeekListing", {"two.pic"}, {}},
      {"PeekPng", {"two.pic", "two.png"}, {"two.png"}},
      {"PeekPngTwoPictures", {"four.pic", "four.png"}, {"four-1.png", "four-2.png"}},
  };
  return roads;
}

PeekOutcome RunPeek(const PeekRoad& road, const fs::path& folder, const std::string& plan) {
  fs::remove_all(folder);
  fs::create_directories(folder / "run");
  std::map<std::string, timespec> before;
  for (const auto& [name, bytes] : Inputs()) {
    std::ofstream(folder / "run" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    before[name] = Modified(folder / "run" / name);
  }
  PeekOutcome outcome;
  outcome.status = Spawn(road, folder, plan);
  outcome.out = Read(folder / "out");
  outcome.err = Read(folder / "err");
  outcome.inputs_unchanged = true;
  for (const auto& [name, bytes] : Inputs()) {
    const fs::path path = folder / "run" / name;
    const timespec after = Modified(path);
    outcome.inputs_unchanged =
        outcome.inputs_unchanged && Read(path) == std::string(bytes.begin(), bytes.end()) &&
        after.tv_sec == before[name].tv_sec && after.tv_nsec == before[name].tv_nsec;
  }
  for (const auto& entry : fs::directory_iterator(folder / "run")) {
    const std::string name = entry.path().filename().string();
    if (Inputs().count(name) == 0) outcome.files[name] = Read(entry.path());
  }
  outcome.trace = ReadTrace(folder / "trace");
  return outcome;
}

}  // namespace psion::testing
