/*
 * Checks how a Status ends a run: the error-stop line made from it, the exit status, and the
 * source site it carries. A failure records the file and line of its caller, and the line prints
 * that site in hex after a three-digit error number. Finished and Break travel up through
 * PSION_TRY as failures do, but yield no line.
 */
#include "dialogue/error_stop.h"

#include <gtest/gtest.h>

#include <regex>

namespace psion {
namespace {

TEST(ErrorStop, LineHasThreeDigitsAndHexSite) {
  const std::string line = ErrorStopLine(Status::Error(ErrorNumber::kFileNotFound));
  EXPECT_TRUE(
      std::regex_match(line, std::regex("Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
      << line;
  const Status here = Status::Error(ErrorNumber::kInvalidNumber);
  char expected_line[8];
  std::snprintf(expected_line, sizeof expected_line, "%04X", here.site().line);
  EXPECT_NE(ErrorStopLine(here).find(std::string(":") + expected_line + "."), std::string::npos);
  EXPECT_EQ(ErrorStopLine(here).substr(0, 17), "Runtime error 106");
}

TEST(ErrorStop, SitesTellCallersApart) {
  // The two errors must stay on separate lines of source, since the line number is all that tells
  // them apart.
  const Status a = Status::Error(ErrorNumber::kDiskFull);
  const Status b = Status::Error(ErrorNumber::kDiskFull);
  EXPECT_EQ(a.site().file, b.site().file);
  EXPECT_NE(a.site().line, b.site().line);
}

// The flag shows whether PSION_TRY returned early or let the function go on.
Status PassOn(const Status& status, bool& went_on) {
  PSION_TRY(status);
  went_on = true;
  return Status::Ok();
}

TEST(ErrorStop, EndsOfTheRunPassUpAsTheyAre) {
  const Status ends[] = {Status::Finished(), Status::Break(),
                         Status::Error(ErrorNumber::kDiskFull)};
  for (const Status& end : ends) {
    SCOPED_TRACE(static_cast<int>(end.number()));
    EXPECT_FALSE(end.ok());
    bool went_on = false;
    const Status passed = PassOn(end, went_on);
    EXPECT_FALSE(went_on);
    EXPECT_EQ(passed.is_finished(), end.is_finished());
    EXPECT_EQ(passed.number(), end.number());
  }
  const Status moved = Status::Error(ErrorNumber::kDiskFull).At(Where::Here());
  EXPECT_NE(moved.site().line, ends[2].site().line);
  EXPECT_TRUE(Status::Finished().At(Where::Here()).is_finished());
  EXPECT_EQ(Status::Finished().At(Where::Here()).site().line, 0);
  EXPECT_EQ(Status::Break().At(Where::Here()).site().line, 0);
}

TEST(ErrorStop, OnlyAFailureWritesALineAndExitsWithItsNumber) {
  struct Case {
    Status status;
    bool line;
    int exit_status;
  };
  const Case cases[] = {
      {Status::Finished(), false, 0},
      {Status::Ok(), false, 0},
      {Status::Break(), false, 255},
      {Status::Error(ErrorNumber::kReadPastEnd), true, 100},
      {Status::Error(ErrorNumber::kGeneralFailure), true, 162},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit_status);
    EXPECT_EQ(!ErrorStopLine(c.status).empty(), c.line);
    EXPECT_EQ(ExitStatus(c.status), c.exit_status);
  }
}

}  // namespace
}  // namespace psion
