#include "tests/inkpeek/inkpeek_fixture.h"

#include <sstream>
#include <string_view>

#include "inkpeek/run.h"

namespace psion::testing {

void InkpeekTest::Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
  scratch_.Put(name, bytes);
}

std::string InkpeekTest::Get(const std::string& name) const {
  return scratch_.Read(name).value_or("");
}

std::vector<std::string> InkpeekTest::Listing() const { return scratch_.Listing(); }

RunResult InkpeekTest::Run(const std::vector<std::string>& arguments, TerminalInfo terminal) const {
  std::ostringstream out;
  std::ostringstream err;
  RunIo io{out, err, terminal, {}};
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  RunResult result;
  result.status = RunInkpeek(views, io);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace psion::testing
