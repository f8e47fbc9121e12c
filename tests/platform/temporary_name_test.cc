#include "platform/temporary_name.h"

#include <gtest/gtest.h>

#include <string>

namespace psion {
namespace {

std::string Accents(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\xC3\xA9";
  return text;
}

TEST(TemporaryName, AlwaysFitsBesideItsFile) {
  const std::string n255(255, 'n');
  const std::string n249(249, 'n');
  struct Case {
    std::string path;
    int number;
    std::string name;
  };
  const Case cases[] = {
      {"x.png", 0, "x.png.0.tmp"},
      {"out/x.png", 12, "out/x.png.12.tmp"},
      {std::string(249, 'n'), 0, n249 + ".0.tmp"},
      {n255, 0, n249 + ".0.tmp"},
      {n255, 10, std::string(248, 'n') + ".10.tmp"},
      {"out/" + n255, 0, "out/" + n249 + ".0.tmp"},
      // Cut before a character rather than inside it.
      {Accents(127) + "x", 0, Accents(124) + ".0.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string name = TemporaryName(c.path, c.number);
    EXPECT_EQ(name, c.name);
    EXPECT_LE(name.size() - name.find_last_of('/') - 1, kMaxFileNameBytes);
  }
}

}  // namespace
}  // namespace psion
