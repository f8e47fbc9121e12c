/*
 * Turns what is known of the terminal, and the width asked for, into the limits a drawing keeps
 * to, and words the note about pictures left out.
 */
#include "inkpeek/show.h"

#include <algorithm>

namespace psion {

ShowSettings ShowSettingsFor(const TerminalInfo& terminal, std::optional<int> width) {
  ShowSettings settings;
  settings.terminal = terminal.present;
  settings.cell_width = terminal.cell_width;
  settings.cell_height = terminal.cell_height;
  if (terminal.present) {
    settings.columns = std::min(width.value_or(terminal.columns), terminal.columns);
    // A terminal of one or two rows still leaves one row to draw in.
    settings.rows = std::max(1, terminal.rows - 2);
  } else {
    settings.columns = width.value_or(80);
    settings.rows = 2 * settings.columns;
  }
  return settings;
}

std::string LeftOutText(size_t count) {
  return std::to_string(count) + (count == 1 ? " more picture" : " more pictures") +
         " not drawn (--show draws the first " + std::to_string(kMostPicturesDrawn) + " of a file)";
}

}  // namespace psion
