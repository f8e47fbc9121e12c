// A test fixture for runs of the tools on a pseudo-terminal, in a scratch
// folder of the test's own, open to all so that runs as an unprivileged
// user can work there too.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/scratch_folder.h"

namespace psion::testing {

inline const std::string kInkpack = INKPACK_PATH;
inline const std::string kTonesift = TONESIFT_PATH;

class ToolTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) const;
  std::string Get(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names in the folder, sorted, one level deep.
  std::vector<std::string> Listing() const;

  std::unique_ptr<PtySession> Start(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    SessionOptions options = {});

  // Runs `program` through a whole dialogue: before each reply in turn it
  // waits for `prompts[i]`, then types `replies[i]`; it answers the closing
  // prompt with a key. Returns the exit status; the screen stays in `screen_`.
  int Converse(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::pair<std::string, std::string>>& steps);

  ScratchFolder scratch_{{.prefix = "tool_test", .open_to_all = true}};
  std::filesystem::path folder_ = scratch_.path();
  std::string screen_;
};

// Bytes from a list of values, for fixtures written out by hand.
std::string Bytes(std::initializer_list<int> values);

}  // namespace psion::testing
