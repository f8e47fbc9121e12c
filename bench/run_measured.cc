// Runs one command as the benchmark needs it and prints its wall time and
// its processor time (user and system) in seconds and its peak resident
// memory in KiB:
//   run_measured STDIN_FILE PROGRAM [ARGUMENTS...]
// The command starts in a session of its own (no controlling terminal, so
// the tools take their answers from STDIN_FILE, "-" for none) with standard
// output on /dev/null. posix_spawn starts it without copying this process,
// so the peak is the command's own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: run_measured STDIN_FILE PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const char* input = std::strcmp(argv[1], "-") == 0 ? "/dev/null" : argv[1];
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[2], &files, &attributes, argv + 2, environ) != 0) {
    std::perror("posix_spawnp");
    return 2;
  }
  int status = 0;
  rusage usage = {};
  wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::printf("%.6f %.6f %ld\n", seconds.count(), cpu, usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
