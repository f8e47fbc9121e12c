// The machines of the family a picture can be made for: each one's screen,
// what it shows, and the file it reads. The Series 3 family reads PIC files
// of one bitmap (black and white) or two (black and gray planes); the
// Series 5 family reads MBM files of 4-bit gray or of 8-bit colour through
// its 256-colour palette.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace psion {

enum class MachineFile { kPic, kMbm };

struct Machine {
  std::string_view name;   // as --for takes it: lower case, no blanks
  std::string_view title;  // as people write it: "Series 3a"
  uint32_t width = 0;      // of the screen, in pixels
  uint32_t height = 0;
  MachineFile file = MachineFile::kPic;
  // A PIC's bitmaps: 1 (black and white) or 2 (black, gray and white).
  uint32_t planes = 0;
  // An MBM bitmap's bits a pixel: 4 (16 grays) or 8 (256 colours).
  uint32_t bits = 0;
  bool color = false;  // an MBM through the machine's palette
};

// Every machine, the Series 3 family first, in the order they came out.
std::span<const Machine> Machines();

// The machine named `name` (exactly as Machines() spells it), or nullptr.
const Machine* FindMachine(std::string_view name);

// The machine a picture is made for when none is named: the Series 3a, 3c
// and 3mx's screen of 480 x 160 in three tones.
const Machine& DefaultMachine();

// Every name, in the table's order, separated by ", ": for the message that
// refuses an unknown one and for the help text.
std::string MachineNames();

// What the machine shows, in words: "black and white", "three tones",
// "16 grays", "256 colours".
std::string_view MachineShows(const Machine& machine);

}  // namespace psion
