// One road through inkpeek, run with a fault plan of the test's
// (PSION_FAULT) and the calls it made read back from its trace, in a folder
// of its own: the PIC files written afresh into run/, no terminal and no
// standard input, as in CI.
#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/faults/road.h"

namespace psion::testing {

struct PeekRoad {
  std::string name;
  std::vector<std::string> arguments;  // the PIC file first
  std::vector<std::string> outputs;    // the pictures a clean run writes
};

inline void PrintTo(const PeekRoad& road, std::ostream* out) { *out << road.name; }

// The roads of the matrix, over the PIC files that RunPeek puts in run/.
const std::vector<PeekRoad>& PeekRoads();

struct PeekOutcome {
  int status = -1;
  std::string out;
  std::string err;
  bool inputs_unchanged = false;
  std::map<std::string, std::string> files;  // all but the PIC files
  std::vector<Call> trace;
};

// Runs `road` afresh in `folder` (emptied first), with `plan` as
// PSION_FAULT unless it is empty.
PeekOutcome RunPeek(const PeekRoad& road, const std::filesystem::path& folder,
                    const std::string& plan = "");

}  // namespace psion::testing
