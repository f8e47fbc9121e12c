// The texts of a checked file: its listing for standard output, and its
// faults and notes for the messages on standard error.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "format/pairing.h"
#include "format/pic_check.h"

namespace psion {

// Writes "FILE: N bitmaps, SIZE bytes", a line per bitmap (its number from
// 1, its size, its fields, where its data lies, its CRC) and a line per
// picture, a block of lines at a time: a file may hold 65535 bitmaps.
// REQUIRES: check.IsPic().
void WriteListing(std::ostream& out, std::string_view name, const PicCheck& check,
                  const Pairing& pairing);

struct Finding {
  std::string text;   // without "inkpeek: FILE: "
  bool fault = true;  // false for a note, such as bytes after the last bitmap
};

// Gives `found` what is wrong with the file, in file order, and the notes,
// one at a time.
// REQUIRES: check.IsPic().
void ForEachFinding(const PicCheck& check, const std::function<void(const Finding&)>& found);

// Why the pairing "all" was refused: the count is odd, or a pair differs.
// REQUIRES: pairing.refused.
std::string PairingRefusalText(const Pairing& pairing);

// "bitmaps 1 and 2" or "bitmap 3".
std::string PictureBitmaps(const Picture& picture);

// The picture's bitmaps all lie inside the file, so it can be drawn.
bool Drawable(const PicCheck& check, const Picture& picture);

}  // namespace psion
