// How inkpeek says the failure of a file's job, for every kind of file it
// reads: the file's (or the output's) name, then the reason, in words once,
// at the job's one exit.
#pragma once

#include <string>
#include <string_view>

#include "inkpeek/run.h"
#include "platform/error_text.h"
#include "platform/status.h"

namespace psion {

inline constexpr std::string_view kStandardOutput = "standard output";

// A failure about the file, or the output, named `name`.
inline Status About(std::string_view name, const Status& failure) {
  return failure.Within(std::string(name) + ": ");
}

// Says a failure in one write (standard error is unbuffered).
inline void SayFailure(RunIo& io, const Status& failure) {
  io.err << "inkpeek: " + StatusText(failure) + "\n";
}

// A failure of standard output, `why`: the run says it, and the end of the
// output need not say it again.
inline Status OutputFailure(const Status& why, RunIo& io) {
  io.out_failure_said = true;
  return About(kStandardOutput, why);
}

}  // namespace psion
