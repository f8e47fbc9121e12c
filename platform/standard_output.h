// Standard output (or standard error) as a stream buffer over the
// platform's file, for a tool that writes it through a std::ostream: every
// write goes through the system file (and the fault seam), and the first
// failure is kept, so that the run can tell at its end whether all that it
// wrote has arrived.
#pragma once

#include <streambuf>
#include <vector>

#include "platform/status.h"
#include "platform/system_file.h"

namespace psion {

enum class StandardStream { kOutput, kError };

class StandardOutput : public std::streambuf {
 public:
  // Takes the process's standard output (SystemFile::OpenStandardOutput),
  // or its standard error.
  explicit StandardOutput(StandardStream stream = StandardStream::kOutput);
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;
  // Writes out what is buffered, if Close has not; a failure has nowhere
  // to go.
  ~StandardOutput() override;

  // Writes out what is buffered and closes standard output. Returns the
  // first failure of any write, or else of the close.
  Status Close(Where where = Where::Here());
  // The first failure of any write so far, or Ok.
  const Status& failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  // Writes out what is buffered; false once any write has failed.
  bool Drain();

  SystemFile file_;
  std::vector<char> buffer_;
  Status failure_;  // the first, or Ok
};

}  // namespace psion
