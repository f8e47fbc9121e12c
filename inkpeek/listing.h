// The texts of a checked file: its listing for standard output, and its
// faults and notes for the messages on standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/pairing.h"
#include "format/pic_check.h"

namespace psion {

// "FILE: N bitmaps, SIZE bytes", a line per bitmap (its number from 1, its
// size, its fields, where its data lies, its CRC) and a line per picture.
// REQUIRES: check.IsPic().
std::string ListingText(std::string_view name, const PicCheck& check, const Pairing& pairing);

struct Finding {
  std::string text;   // without "inkpeek: FILE: "
  bool fault = true;  // false for a note, such as bytes after the last bitmap
};

// What is wrong with the file, in file order, and the notes.
// REQUIRES: check.IsPic().
std::vector<Finding> Findings(const PicCheck& check);

// "bitmaps 1 and 2" or "bitmap 3".
std::string PictureBitmaps(const Picture& picture);

// The picture's bitmaps all lie inside the file, so it can be drawn.
bool Drawable(const PicCheck& check, const Picture& picture);

}  // namespace psion
