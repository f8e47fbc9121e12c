// The slicer's run: from the title line to the closing prompt, it opens the
// gray-scale RAW input, creates the black and the gray plane beside it, asks
// for the two thresholds and slices every pixel into both planes.
#pragma once

#include <optional>
#include <string>

#include "dialogue/console.h"
#include "platform/status.h"

namespace psion {

// Runs the slicer on `argument`, the file named on the command line.
// Status::Finished() means an orderly end, after the closing prompt;
// every refusal of the input ends so too.
Status RunSlicer(Console& console, const std::optional<std::string>& argument);

}  // namespace psion
