#include "inkpeek/file_calls.h"

#include <cerrno>
#include <climits>

#include "platform/posix_fault_plan.h"

namespace psion::file_calls {
namespace {

namespace fs = std::filesystem;

using sys::Planned;

// What the plan lets one call of `name` do: go ahead, asking for `size`
// bytes or fewer when cut, or fail with `error`.
struct Go {
  bool go = true;
  size_t size = 0;
  int error = 0;
};

Go Plan(const char* name, const std::string& path, size_t size) {
  const Planned planned = sys::PlanCall(name, path.c_str());
  if (planned.kind == Planned::Kind::kFail) return {false, 0, planned.error};
  // A cut call still moves a byte: one that moves none means the end.
  if (planned.kind == Planned::Kind::kShort && size > 1) return {true, size / 2, 0};
  return {true, size, 0};
}

void Note(const std::string& path, size_t asked, long long result, int error) {
  sys::NoteResult(-1, static_cast<long long>(asked), result, error, path.c_str());
}

int ErrnoOr(int fallback) { return errno != 0 ? errno : fallback; }

// Runs `real`, which returns whether it succeeded and leaves errno, as the
// plan has it, again while it is interrupted.
template <typename Real>
bool Retrying(const char* name, const std::string& path, Real real) {
  for (;;) {
    const Go go = Plan(name, path, 0);
    errno = 0;
    const bool done = go.go && real();
    const int error = done ? 0 : (go.go ? ErrnoOr(EIO) : go.error);
    Note(path, 0, done ? 0 : -1, error);
    errno = error;
    if (error != EINTR) return done;
  }
}

// The same for a call of std::filesystem, whose failure is in `code`.
template <typename Real>
void RetryingCoded(const char* name, const std::string& path, std::error_code& code, Real real) {
  Retrying(name, path, [&] {
    code.clear();
    real();
    if (code) errno = code.value();
    return !code;
  });
  if (!code && errno != 0) code = std::error_code(errno, std::generic_category());
}

// One read or write of `size` bytes through `real(size)`, again while it is
// interrupted before it moves anything.
template <typename Real>
size_t Moving(const char* name, std::FILE* file, size_t size, const std::string& path, Real real) {
  for (;;) {
    const Go go = Plan(name, path, size);
    size_t moved = 0;
    int error = go.error;
    if (go.go) {
      errno = 0;
      moved = real(go.size);
      error = moved < go.size && std::ferror(file) ? ErrnoOr(EIO) : 0;
    }
    Note(path, size, go.go ? static_cast<long long>(moved) : -1, error);
    errno = error;
    if (error != EINTR) return moved;
    std::clearerr(file);
    if (moved > 0) return moved;
  }
}

}  // namespace

std::FILE* Open(const std::string& path, const char* mode) {
  std::FILE* file = nullptr;
  Retrying("open", path, [&] {
    file = std::fopen(path.c_str(), mode);
    return file != nullptr;
  });
  return file;
}

size_t Read(std::FILE* file, void* into, size_t size, const std::string& path) {
  return Moving("read", file, size, path,
                [&](size_t asked) { return std::fread(into, 1, asked, file); });
}

size_t Write(std::FILE* file, const void* bytes, size_t size, const std::string& path) {
  return Moving("write", file, size, path,
                [&](size_t asked) { return std::fwrite(bytes, 1, asked, file); });
}

bool Seek(std::FILE* file, uint64_t offset, const std::string& path) {
  return Retrying("seek", path, [&] {
    // std::fseek takes a long, which is 32 bits on some systems.
    if (offset > static_cast<uint64_t>(LONG_MAX)) {
      errno = EOVERFLOW;
      return false;
    }
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
  });
}

bool Size(std::FILE* file, uint64_t& size, const std::string& path) {
  return Retrying("size", path, [&] {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file);
    if (end < 0) return false;
    size = static_cast<uint64_t>(end);
    return true;
  });
}

bool Flush(std::FILE* file, const std::string& path) {
  return Retrying("flush", path, [&] { return std::fflush(file) == 0; });
}

bool Close(std::FILE* file, const std::string& path) {
  const Go go = Plan("close", path, 0);
  errno = 0;
  // Closed even when the plan fails it: a descriptor kept open would keep
  // the file, and the call cannot be made again.
  const bool closed = std::fclose(file) == 0;
  int error = go.go ? (closed ? 0 : ErrnoOr(EIO)) : go.error;
  // The file is closed all the same, and what it held was flushed before.
  if (error == EINTR) error = 0;
  Note(path, 0, error == 0 ? 0 : -1, error);
  errno = error;
  return error == 0;
}

fs::file_status Status(const std::string& path, std::error_code& code) {
  fs::file_status status;
  RetryingCoded("status", path, code, [&] { status = fs::status(path, code); });
  return status;
}

bool Equivalent(const std::string& a, const std::string& b, std::error_code& code) {
  bool same = false;
  RetryingCoded("equivalent", a, code, [&] { same = fs::equivalent(a, b, code); });
  return same && !code;
}

void Rename(const std::string& from, const std::string& to, std::error_code& code) {
  RetryingCoded("rename", from, code, [&] { fs::rename(from, to, code); });
}

bool Remove(const std::string& path) {
  return Retrying("remove", path, [&] { return std::remove(path.c_str()) == 0; });
}

}  // namespace psion::file_calls
