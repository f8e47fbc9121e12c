#include "tests/run_folder.h"

#include "dialogue/console.h"
#include "tests/fake_terminal.h"

namespace psion {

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
  folder_.Put(name, bytes);
}

std::optional<std::string> RunFolderTest::Get(const std::string& name) const {
  return folder_.Read(name);
}

std::vector<std::string> RunFolderTest::Listing() const { return folder_.Listing(); }

void RunFolderTest::Clear() const { folder_.Clear(); }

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
