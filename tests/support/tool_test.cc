/*
 * Ties the scratch folder to terminal sessions: file calls pass to scratch_, and sessions start in
 * that folder unless told otherwise. Converse plays a whole dialogue and leaves the final screen
 * for the test.
 */
#include "tests/support/tool_test.h"

namespace psion::testing {

void ToolTest::Put(const std::string& name, const std::string& bytes) const {
  scratch_.Put(name, bytes);
}

std::string ToolTest::Get(const std::string& name) const {
  // A missing file reads like an empty one; Exists tells them apart.
  return scratch_.Read(name).value_or("");
}

bool ToolTest::Exists(const std::string& name) const { return scratch_.Exists(name); }

std::vector<std::string> ToolTest::Listing() const { return scratch_.Listing(); }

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
      // Only the dialogue stops here: the tool is still waited for, and its screen kept.
      break;
    }
    session->Type(reply);
  }
  if (session->Expect("Press any key to finish.\r\n", 20000)) session->Type("k");
  const int status = session->Finish();
  // Copied after Finish, which reads the last output, and before the session is destroyed on
  // return.
  screen_ = session->screen();
  EXPECT_TRUE(session->ModeRestored());
  return status;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  // Keeps the low 8 bits, so 200 becomes the byte 0xC8.
  for (const int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

}  // namespace psion::testing
