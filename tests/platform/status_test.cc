// A failure's words: its own or the system's reason, within what each layer
// above told of it, said once by StatusText.
#include "platform/status.h"

#include <gtest/gtest.h>

#include "platform/error_text.h"

namespace psion {
namespace {

TEST(StatusWords, TellsTheReasonWithinTheLayersWords) {
  // kReadPastEnd has words of the platform's own, on every system.
  const Status ended = Status::Error(ErrorNumber::kReadPastEnd);
  struct Case {
    Status status;
    std::string said;
  };
  const Case cases[] = {
      {ended, "the file ends early"},
      {ended.Within("cannot be read: "), "cannot be read: the file ends early"},
      {ended.Within("cannot be read: ").Within("a.png: "),
       "a.png: cannot be read: the file ends early"},
      {ended.Within("it (", "); nothing written"), "it (the file ends early); nothing written"},
      {ended.Within("(", ")").Within("[", "]"), "[(the file ends early)]"},
      {Status::Refused("is a folder"), "is a folder"},
      {Status::Refused("is a folder").Within("x.png: "), "x.png: is a folder"},
      {Status::Refused("is a folder").Within("x.png: ").At(Where::Here()), "x.png: is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_FALSE(c.status.ok());
    EXPECT_EQ(StatusText(c.status), c.said);
  }
}

TEST(StatusWords, KeepNumberAndPlace) {
  const Status refused = Status::Refused("no such file", ErrorNumber::kFileNotFound);
  const Status told = refused.Within("a.png: ");
  EXPECT_EQ(told.number(), ErrorNumber::kFileNotFound);
  EXPECT_EQ(told.site().line, refused.site().line);
  EXPECT_EQ(told.system_error(), 0);
  // The words told around one copy are not the other's.
  EXPECT_EQ(StatusText(refused), "no such file");
}

TEST(StatusWords, SuccessStaysSuccess) {
  EXPECT_TRUE(Status::Ok().Within("a.png: ").ok());
  EXPECT_TRUE(Status::Ok().At(Where::Here()).ok());
}

}  // namespace
}  // namespace psion
