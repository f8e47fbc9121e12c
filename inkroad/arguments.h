// inkroad's command line: [OPTION]... PICTURE... [LOWER UPPER], read as
// every batch tool's is (options/option_table.h). The thresholds are the
// last two operands when the last one begins with a digit or a sign; a
// picture whose name does is given as ./NAME.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inkroad/options.h"
#include "platform/status.h"

namespace psion {

struct ParsedRoad {
  enum class Action { kRun, kHelp, kVersion } action = Action::kRun;
  RoadOptions options;
};

// A wrong command line is refused in words, for "inkroad: ...".
Status ParseRoadArguments(const std::vector<std::string_view>& arguments, ParsedRoad& parsed);

}  // namespace psion
