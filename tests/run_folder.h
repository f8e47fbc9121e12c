// A fixture for whole runs of a tool in this process: a fresh folder in the
// temporary folder, made the current one for the test, and the in-memory
// terminal for the dialogue. Nothing here is particular to one platform.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/tool.h"
#include "platform/status.h"
#include "tests/support/scratch_folder.h"

namespace psion {

// What a run ended with, and everything it wrote to the screen.
struct Ran {
  Status status;
  std::string screen;
};

class RunFolderTest : public ::testing::Test {
 protected:
  // Runs `run` for `argument` with the keys `typed` in batches, as
  // FakeTerminal takes them.
  static Ran RunOn(ToolRun& run, const std::optional<std::string>& argument,
                   std::deque<std::string> typed);

  void Put(const std::string& name, const std::string& bytes) const;
  // The file's bytes, or nothing when there is no such file.
  std::optional<std::string> Get(const std::string& name) const;
  // The names in the folder, sorted.
  std::vector<std::string> Listing() const;
  // Empties the folder for the next case.
  void Clear() const;

 private:
  testing::ScratchFolder folder_{{.prefix = "run_test", .enter = true}};
};

// The lines, each ended with CR LF.
std::string Lines(std::initializer_list<std::string> lines);
// Bytes from a list of values, for fixtures written out by hand.
std::string Bytes(std::initializer_list<int> values);

}  // namespace psion
