#include "tests/inkpeek/inkpeek_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "inkpeek/run.h"

namespace psion::testing {

namespace fs = std::filesystem;

void InkpeekTest::SetUp() {
  char pattern[] = "/tmp/inkpeek_test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = pattern;
  was_in_ = fs::current_path();
  fs::current_path(folder_);
}

void InkpeekTest::TearDown() {
  fs::current_path(was_in_);
  fs::remove_all(folder_);
}

void InkpeekTest::Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream(folder_ / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string InkpeekTest::Get(const std::string& name) const {
  std::ifstream in(folder_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> InkpeekTest::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

RunResult InkpeekTest::Run(const std::vector<std::string>& arguments, TerminalInfo terminal) const {
  std::ostringstream out;
  std::ostringstream err;
  RunIo io{out, err, terminal};
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  RunResult result;
  result.status = RunInkpeek(views, io);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace psion::testing
