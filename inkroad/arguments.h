// inkroad's command line: [OPTION]... PICTURE... [LOWER UPPER]. The
// thresholds are the last two operands when the last one begins with a
// digit or a sign; a picture whose name does is given as ./NAME.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inkroad/options.h"

namespace psion {

struct ParsedRoad {
  enum class Action { kRun, kHelp, kVersion, kWrong } action = Action::kRun;
  std::string error;  // for kWrong, without "inkroad: "
  RoadOptions options;
};

ParsedRoad ParseRoadArguments(const std::vector<std::string_view>& arguments);

}  // namespace psion
