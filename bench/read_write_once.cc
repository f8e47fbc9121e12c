// The floor for a tool that reads its input once and writes its output
// once, in one process and with nothing computed: reads IN through in
// blocks of 256 KiB, as the tools do, and writes the first COUNT bytes read
// to OUT (created, or emptied first):
//   read_write_once IN OUT COUNT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: read_write_once IN OUT COUNT\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (in < 0 || out < 0) return 1;
  long long left = std::atoll(argv[3]);
  std::vector<char> block(size_t{256} * 1024);
  for (;;) {
    const ssize_t got = read(in, block.data(), block.size());
    if (got < 0) return 1;
    if (got == 0) break;
    const ssize_t keep = left < got ? static_cast<ssize_t>(left) : got;
    if (keep > 0 && write(out, block.data(), static_cast<size_t>(keep)) != keep) return 1;
    left -= keep;
  }
  return close(out) == 0 && close(in) == 0 && left == 0 ? 0 : 1;
}
