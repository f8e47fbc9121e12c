// A folder of its own for each test, and inkroad run in the test's
// process on it, its standard output and error kept.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/inkroad/fixtures.h"

namespace psion::testing {

class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    WriteBytes(Path(name), bytes);
  }
  std::vector<uint8_t> Get(const std::string& name) const { return ReadBytes(Path(name)); }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

  // Runs inkroad in this process with `arguments`; returns its status.
  int Run(const std::vector<std::string>& arguments, unsigned processors = 4);

  std::string folder_;
  std::string out_;
  std::string err_;
  std::vector<uint8_t> pic_out_;  // the PIC of -o -, as standard output got it
};

// A gray picture of `width` x `height` with a little of everything: a ramp
// across, bands down, so that every tone occurs.
TestPicture Ramp(int width, int height, int channels = 1);

}  // namespace psion::testing
