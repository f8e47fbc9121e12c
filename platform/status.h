// The outcome of an operation: success; the orderly end of the run, after
// its closing prompt; a break; or a failure: an error number, the place
// that failed and, as LevelDB's Status does, the words for it. Everything
// but success ends the step, so PSION_TRY passes it up to the one exit
// point. The dialogue tools end there with an error stop of the number and
// the place; the batch tools (inkpeek, inkroad) say the words, once
// (StatusText, error_text.h). One type for both, rather than a
// `bool Step(..., std::string* why)` beside it: the file layers below
// already return a Status, the system's code stays in it until the edge
// tells it in words, and a failure can neither be dropped ([[nodiscard]])
// nor said twice on the way up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace psion {

// The numbers shown in "Runtime error NNN" and used as the exit status.
enum class ErrorNumber : uint16_t {
  kNone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kReadPastEnd = 100,
  kDiskFull = 101,
  kInvalidNumber = 106,
  kWriteProtected = 150,
  kDriveNotReady = 152,
  kGeneralFailure = 162,
  kBreak = 255,  // not an error stop: the user broke the run
};

// A place in the source. As a default argument, Where::Here() names the
// line of the call, so that a failure reports the caller rather than the
// layer that noticed it.
struct Where {
  const char* file;
  unsigned line;

  static constexpr Where Here(const char* file = __builtin_FILE(),
                              unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

// Where a failure happened: a number for the source file and a line in it.
// Both are shown as four hex digits in the error-stop line.
struct Site {
  uint16_t file = 0;
  uint16_t line = 0;

  static Site From(Where where);
};

class [[nodiscard]] Status {
 public:
  Status() = default;

  static Status Ok() { return Status(); }
  static Status Error(ErrorNumber number, Where where = Where::Here());
  // A failure that the system reported with its own code `system_error`
  // (errno on POSIX, a Windows error code), which the platform can tell in
  // words (error_text.h).
  static Status SystemError(ErrorNumber number, int system_error, Where where = Where::Here());
  // A failure that the program found itself and tells in its own `words`
  // ("is a folder", "not a PIC file"), with no code of the system's.
  static Status Refused(std::string words, ErrorNumber number = ErrorNumber::kGeneralFailure,
                        Where where = Where::Here());
  static Status Break() { return Status(ErrorNumber::kBreak, Site{}); }
  // The run has ended in order: its closing prompt has been answered.
  static Status Finished() {
    Status finished;
    finished.finished_ = true;
    return finished;
  }

  // The same failure, told as happening at `where` (a break or an orderly
  // end stays as it is).
  Status At(Where where) const;
  // The same failure, told within a sentence: `before`, its reason (its
  // own words, or the system's text), then `after`; as "a.pic: " before
  // "No such file or directory". An outer call's words go around an inner
  // one's. Success stays as it is.
  Status Within(std::string_view before, std::string_view after = {}) const;

  bool ok() const { return number_ == ErrorNumber::kNone && !finished_; }
  bool is_finished() const { return finished_; }
  bool is_break() const { return number_ == ErrorNumber::kBreak; }
  ErrorNumber number() const { return number_; }
  Site site() const { return site_; }
  // The system's own code for the failure, or 0 where it gave none.
  int system_error() const { return system_error_; }
  // The failure in words, with `system_words` (the system's text for it)
  // as its reason unless it has words of its own. Call StatusText
  // (error_text.h), which gives the system's text.
  std::string Words(std::string_view system_words) const;

 private:
  struct Message {
    std::string before;
    std::string reason;  // the program's own words, or empty: the system's
    std::string after;
  };

  Status(ErrorNumber number, Site site, int system_error = 0)
      : number_(number), site_(site), system_error_(system_error) {}

  ErrorNumber number_ = ErrorNumber::kNone;
  Site site_;
  int system_error_ = 0;
  bool finished_ = false;
  // Shared and never changed once made: a Status copies as cheaply as
  // before, and success holds none.
  std::shared_ptr<const Message> message_;
};

}  // namespace psion

// Returns from the calling function when `expr` yields any Status but Ok:
// a failure, a break or the orderly end of the run.
#define PSION_TRY(expr)                                    \
  do {                                                     \
    ::psion::Status psion_try_status_ = (expr);            \
    if (!psion_try_status_.ok()) return psion_try_status_; \
  } while (false)
