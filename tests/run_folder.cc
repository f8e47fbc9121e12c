#include "tests/run_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "dialogue/console.h"
#include "tests/fake_terminal.h"

namespace psion {

namespace fs = std::filesystem;

void RunFolderTest::SetUp() {
  std::random_device random;
  do {
    folder_ = fs::temp_directory_path() / ("run_test-" + std::to_string(random()));
  } while (!fs::create_directory(folder_));
  previous_ = fs::current_path();
  fs::current_path(folder_);
}

void RunFolderTest::TearDown() {
  fs::current_path(previous_);
  fs::remove_all(folder_);
}

Ran RunFolderTest::RunOn(ToolRun& run, const std::optional<std::string>& argument,
                         std::deque<std::string> typed) {
  FakeTerminal terminal(std::move(typed));
  Console console(terminal);
  Ran ran;
  ran.status = run(console, argument);
  ran.screen = terminal.output;
  return ran;
}

void RunFolderTest::Put(const std::string& name, const std::string& bytes) const {
  std::ofstream(folder_ / name, std::ios::binary) << bytes;
}

std::optional<std::string> RunFolderTest::Get(const std::string& name) const {
  std::ifstream in(folder_ / name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> RunFolderTest::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void RunFolderTest::Clear() const {
  for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

}  // namespace psion
