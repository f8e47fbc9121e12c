// The test build's plan, read from the environment at the first call:
//
//   PSION_FAULT="call=N,errno=EIO"  fails the Nth call (counting from 1)
//   PSION_FAULT="call=N,short"      cuts it short
//   PSION_FAULT="call=N,eintr"      interrupts it
//
// In place of "call=N", "first=NAME" or "first=NAME@PATH" names the first
// call of that name (on that path), wherever it comes: a fault that forces
// another road stays on its call while other faults add calls before it.
// Several faults are separated by ';'. With PSION_FAULT_TRACE=path, one
// line per call, "name fd asked result errno path", is written to that
// file when the process ends, so that a test can count and tell apart the
// calls of a clean run. A plan that cannot be read ends the process with
// exit status 125 before the tool has done anything.
#include "platform/posix_fault_plan.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace psion::sys {
namespace {

struct NamedError {
  std::string_view name;
  int error;
};

constexpr NamedError kErrors[] = {
    {"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EACCES", EACCES},         {"EROFS", EROFS},
    {"EPERM", EPERM},   {"ENOENT", ENOENT}, {"ENOTDIR", ENOTDIR},       {"EMFILE", EMFILE},
    {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},   {"ENXIO", ENXIO},           {"EBADF", EBADF},
    {"EINVAL", EINVAL}, {"ENOSYS", ENOSYS}, {"EOPNOTSUPP", EOPNOTSUPP}, {"EXDEV", EXDEV},
    {"EISDIR", EISDIR}, {"EINTR", EINTR},   {"EAGAIN", EAGAIN},
};

struct Fault {
  long long call = 0;  // or 0, for the first call of `name` on `path`
  std::string name;
  std::string path;
  bool spent = false;
  Planned planned;

  bool Matches(long long number, std::string_view call_name, const char* call_path) const {
    if (call > 0) return call == number;
    return !spent && call_name == name &&
           (path.empty() || (call_path != nullptr && path == call_path));
  }
};

[[noreturn]] void Unreadable(std::string_view plan) {
  const std::string message = "PSION_FAULT: cannot read \"" + std::string(plan) + "\"\n";
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, message.data(), message.size());
  _exit(125);
}

bool ReadError(std::string_view name, int& error) {
  for (const NamedError& e : kErrors) {
    if (e.name == name) {
      error = e.error;
      return true;
    }
  }
  return false;
}

// Which call: "call=N", "first=NAME" or "first=NAME@PATH".
void ReadWhich(std::string_view which, Fault& fault) {
  if (which.substr(0, 5) == "call=") {
    fault.call = std::atoll(std::string(which.substr(5)).c_str());
    if (fault.call < 1) Unreadable(which);
  } else if (which.substr(0, 6) == "first=" && which.size() > 6) {
    const std::string_view named = which.substr(6);
    const size_t at = named.find('@');
    fault.name = named.substr(0, at);
    if (at != std::string_view::npos) fault.path = named.substr(at + 1);
  } else {
    Unreadable(which);
  }
}

// One fault: which call, a comma, and then "errno=NAME", "short" or "eintr".
Fault ReadFault(std::string_view text) {
  Fault fault;
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) Unreadable(text);
  ReadWhich(text.substr(0, comma), fault);
  const std::string_view what = text.substr(comma + 1);
  if (what == "short") {
    fault.planned.kind = Planned::Kind::kShort;
  } else if (what == "eintr") {
    fault.planned = {Planned::Kind::kFail, EINTR};
  } else if (what.substr(0, 6) == "errno=" && ReadError(what.substr(6), fault.planned.error)) {
    fault.planned.kind = Planned::Kind::kFail;
  } else {
    Unreadable(text);
  }
  return fault;
}

class FaultPlan {
 public:
  FaultPlan() {
    const char* trace = std::getenv("PSION_FAULT_TRACE");
    if (trace != nullptr) trace_path_ = trace;
    const char* plan = std::getenv("PSION_FAULT");
    std::string_view rest = plan != nullptr ? plan : "";
    while (!rest.empty()) {
      const size_t end = rest.find(';');
      faults_.push_back(ReadFault(rest.substr(0, end)));
      rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
    }
  }

  // The trace goes out with raw calls: they are not the tool's.
  ~FaultPlan() {
    if (trace_path_.empty()) return;
    const int fd = open(trace_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t n = write(fd, trace_.data(), trace_.size());
    close(fd);
  }

  FaultPlan(const FaultPlan&) = delete;
  FaultPlan& operator=(const FaultPlan&) = delete;

  // A call's line is begun by Next and ended by Note on its own thread, and
  // added whole: a tool's threads (inkroad's workers) may call at once.
  Planned Next(const char* name, const char* path) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++count_;
    if (!trace_path_.empty()) Pending() = name;
    for (Fault& fault : faults_) {
      if (!fault.Matches(count_, name, path)) continue;
      fault.spent = true;
      return fault.planned;
    }
    return {};
  }

  void Note(int fd, long long asked, long long result, int error, const char* path) {
    if (trace_path_.empty()) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    trace_ += Pending() + ' ' + std::to_string(fd) + ' ' + std::to_string(asked) + ' ' +
              std::to_string(result) + ' ' + std::to_string(error) + ' ' +
              (path != nullptr ? path : "-") + '\n';
  }

 private:
  static std::string& Pending() {
    thread_local std::string line;
    return line;
  }

  std::mutex mutex_;
  std::vector<Fault> faults_;
  long long count_ = 0;
  std::string trace_path_;
  std::string trace_;
};

FaultPlan& Plan() {
  static FaultPlan plan;
  return plan;
}

}  // namespace

Planned PlanCall(const char* name, const char* path) { return Plan().Next(name, path); }

void NoteResult(int fd, long long asked, long long result, int error, const char* path) {
  Plan().Note(fd, asked, result, error, path);
}

}  // namespace psion::sys
