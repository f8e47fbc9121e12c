// inkroad's standard streams, whether they are terminals (they are written
// through standard_output.h), and its one helper program, inkpeek.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace psion {

bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// Whether this platform draws a PIC (with inkpeek, RunProgramBeside).
bool CanShowPictures();

// Runs `program` found beside this program (as started, then with its links
// followed), else on PATH, with `arguments`, on the same standard streams,
// and waits for it. Returns its exit status, 128 + the signal that ended
// it, or -1 when it is not found or cannot start.
int RunProgramBeside(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace psion
