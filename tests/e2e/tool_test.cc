/*
 * Runs a program on a pseudo-terminal inside a scratch folder that lives for one test. File names
 * given to the helpers are taken relative to that folder, and Start makes it the working folder
 * unless the options name another. Converse plays a whole dialogue on top of Start and leaves the
 * final screen in screen_ for the test to compare.
 */
#include "tests/e2e/tool_test.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace psion::testing {

namespace fs = std::filesystem;

void ToolTest::SetUp() {
  // mkdtemp writes the chosen name into this array, so it cannot be a constant.
  char pattern[] = "/tmp/tool_test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = pattern;
  // Open to all, so runs as an unprivileged user can work here too.
  chmod(pattern, 0777);
}

void ToolTest::TearDown() { fs::remove_all(folder_); }

void ToolTest::Put(const std::string& name, const std::string& bytes) const {
  fs::create_directories(fs::path(Path(name)).parent_path());
  std::ofstream(Path(name), std::ios::binary) << bytes;
}

// A missing file reads as an empty string; use Exists to tell the two apart.
std::string ToolTest::Get(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ToolTest::Exists(const std::string& name) const {
  // The link itself is looked at, so a dangling one counts as existing.
  return fs::exists(fs::symlink_status(Path(name)));
}

std::vector<std::string> ToolTest::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<PtySession> ToolTest::Start(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            SessionOptions options) {
  if (options.folder.empty()) options.folder = folder_.string();
  return std::make_unique<PtySession>(program, arguments, options);
}

int ToolTest::Converse(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& steps) {
  auto session = Start(program, arguments);
  for (const auto& [prompt, reply] : steps) {
    if (!session->Expect(prompt)) {
      ADD_FAILURE() << "no prompt " << prompt << " on the screen:\n" << session->screen();
      // No return here: the session must still be finished and its screen kept.
      break;
    }
    session->Type(reply);
  }
  if (session->Expect("Press any key to finish.\r\n", 20000)) session->Type("k");
  const int status = session->Finish();
  screen_ = session->screen();
  EXPECT_TRUE(session->ModeRestored());
  return status;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

}  // namespace psion::testing
