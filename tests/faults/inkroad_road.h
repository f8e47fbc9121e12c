// One road through inkroad, run with a fault plan of the test's
// (PSION_FAULT) and the calls it made read back from its trace, in a folder
// of its own: the pictures (and an older PIC that a road replaces) written
// afresh into run/, no terminal and no standard input, as in CI.
#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/faults/road.h"

namespace psion::testing {

struct InkroadRoad {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<std::string> outputs;  // the PICs a clean run writes
  bool pic_to_output = false;        // -o -: the PIC is standard output's
};

inline void PrintTo(const InkroadRoad& road, std::ostream* out) { *out << road.name; }

// The roads of the matrix, over the pictures that RunInkroad puts in run/.
const std::vector<InkroadRoad>& InkroadRoads();

// The PIC that stands in run/ before each run, and its bytes.
inline const std::string kOlderPic = "WIDE.PIC";
inline const std::string kOlderBytes = "an older PIC";

struct InkroadOutcome {
  int status = -1;
  std::string out;
  std::string err;
  bool inputs_unchanged = false;
  std::map<std::string, std::string> files;  // all but the pictures
  std::vector<std::string> scratch_left;     // whatever TMPDIR holds
  std::vector<Call> trace;
};

// Runs `road` afresh in `folder` (emptied first), with `plan` as
// PSION_FAULT unless it is empty.
InkroadOutcome RunInkroad(const InkroadRoad& road, const std::filesystem::path& folder,
                          const std::string& plan = "");

}  // namespace psion::testing
