// Runs of inkpeek in-process, in a folder of the test's own that is the
// working folder while the test runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/terminal_size.h"
#include "tests/support/scratch_folder.h"

namespace psion::testing {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

class InkpeekTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::string Get(const std::string& name) const;
  // The names in the folder, sorted.
  std::vector<std::string> Listing() const;

  RunResult Run(const std::vector<std::string>& arguments, TerminalInfo terminal = {}) const;

  ScratchFolder scratch_{{.prefix = "inkpeek_test", .enter = true}};
  std::filesystem::path folder_ = scratch_.path();
};

}  // namespace psion::testing
