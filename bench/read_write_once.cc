// The floor for a tool that reads its input once and writes its output
// once, in one process and with nothing computed: reads IN through in
// blocks of 256 KiB, as the tools do, and writes the first COUNT bytes read
// to OUT (created, or emptied first):
//   read_write_once IN OUT COUNT
// Built as read_write_once_paged, its block starts on a page boundary, as
// the tools' buffers do, where the kernel copies faster, and the C++ runtime
// is linked in as the tools' is: the floor at its best.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr size_t kBlock = size_t{256} * 1024;
constexpr size_t kPage = 4096;

// Where the block starts in `storage`.
char* BlockIn(std::vector<char>& storage) {
#if defined(PSION_PAGED_BUFFER)
  const auto address = reinterpret_cast<uintptr_t>(storage.data());
  return storage.data() + (kPage - address % kPage) % kPage;
#else
  return storage.data();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: read_write_once IN OUT COUNT\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (in < 0 || out < 0) return 1;
  long long left = std::atoll(argv[3]);
  std::vector<char> storage(kBlock + kPage);
  char* const block = BlockIn(storage);
  for (;;) {
    const ssize_t got = read(in, block, kBlock);
    if (got < 0) return 1;
    if (got == 0) break;
    const ssize_t keep = left < got ? static_cast<ssize_t>(left) : got;
    if (keep > 0 && write(out, block, static_cast<size_t>(keep)) != keep) return 1;
    left -= keep;
  }
  return close(out) == 0 && close(in) == 0 && left == 0 ? 0 : 1;
}
