// MakeDrawing where libchafa is not there: half blocks in 24-bit colour,
// in the room that the settings give.
#include "inkpeek/half_block_drawing.h"
#include "inkpeek/show.h"

namespace psion {

std::unique_ptr<Drawing> MakeDrawing(const ShowSettings& settings, std::ostream& out) {
  return MakeHalfBlockDrawing(HalfBlockRoom(settings.columns, settings.rows), out);
}

// The half blocks are this system's own drawing, not a fallback.
std::string DrawingFallback() { return ""; }

}  // namespace psion
