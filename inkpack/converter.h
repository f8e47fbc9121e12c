// The converter's run: from the title line to the closing prompt, it opens
// the RAW input, names and creates the PIC output, asks how the input is
// divided into bitmaps, and packs them into the PIC file.
#pragma once

#include <optional>
#include <string>

#include "dialogue/console.h"
#include "platform/status.h"

namespace psion {

// Runs the converter on `argument`, the file named on the command line.
// Status::Finished() means an orderly end, after the closing prompt;
// every refusal of the input ends so too.
Status RunConverter(Console& console, const std::optional<std::string>& argument);

}  // namespace psion
