// The standard streams' kind by isatty(3), inkpeek by posix_spawn(3).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/road_streams.h"

extern char** environ;

namespace psion {
namespace {

bool IsProgram(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Find(std::string_view program) {
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string beside = FolderOf(std::string(self, static_cast<size_t>(n))) + std::string(program);
    if (IsProgram(beside)) return beside;
  }
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? "" : folders.substr(colon + 1);
    // Built up in place: g++ 12 at -O2 takes assigning "." to a string
    // copied from a view for an overlapping copy (-Wrestrict), which it
    // is not.
    std::string candidate(folder.empty() ? std::string_view(".") : folder);
    candidate += '/';
    candidate += program;
    if (IsProgram(candidate)) return candidate;
  }
  return "";
}

}  // namespace

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }
bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool CanShowPictures() { return true; }

// Blocks until the child ends. Returns -1 if the program is not found, not started or not waited
// for; otherwise its exit status, or 128 plus the signal that killed it, so SIGKILL (9) gives 137.
int RunProgramBeside(std::string_view program, const std::vector<std::string>& arguments) {
  const std::string path = Find(program);
  if (path.empty()) return -1;
  std::vector<char*> argv;
  std::string name(program);
  argv.push_back(name.data());
  // argv wants writable strings, so it points into these copies; they must stay unchanged until
  // posix_spawn returns.
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The child starts with no signal blocked and SIGPIPE at its default,
  // whatever this thread holds back or ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t pipe;
  sigemptyset(&none);
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipe);
  // Without these flags posix_spawn would ignore the mask and the default set stored above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  int status = 0;
  // A signal here may interrupt the wait while the child still runs; giving up then would lose its
  // status and leave it unreaped.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace psion
