// The texts of a checked file: its listing for standard output, and its
// faults and notes for the messages on standard error.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "format/embedded_pic.h"
#include "format/pairing.h"
#include "format/pic_check.h"

namespace psion {

// Writes "FILE: N bitmaps, SIZE bytes", a line per bitmap (its number from
// 1, its size, its fields, where its data lies and what it shares, its CRC)
// and a line per picture, a block of lines at a time: a file may hold 65535
// bitmaps.
// REQUIRES: check.IsPic().
void WriteListing(std::ostream& out, std::string_view name, const PicCheck& check,
                  const Pairing& pairing);

// The same listing written as the check goes on: the first line at once,
// each bitmap's line once the bitmap is settled, the pictures' at the end.
class ListingWriter {
 public:
  // Starts with the first line. REQUIRES: check.IsPic(); `out` and `check`
  // outlive this.
  ListingWriter(std::ostream& out, std::string_view name, const PicCheck& check);
  // The listing of the PIC inside a program file, checked as a file of its
  // own; the first line says what the file is and where the PIC lies.
  // REQUIRES: as above; within.search is kFound.
  ListingWriter(std::ostream& out, std::string_view name, const PicCheck& check,
                const EmbeddedPic& within);

  // Lists the bitmaps before `settled` not yet listed.
  // REQUIRES: bitmaps [0, settled) of the check are settled.
  void Bitmaps(size_t settled);
  // Lists the rest of the bitmaps and the pictures, and writes it all out.
  // REQUIRES: the check is whole.
  void Finish(const Pairing& pairing);
  // Writes out the lines gathered so far; they gather otherwise until a
  // block is full.
  void Flush();

 private:
  static constexpr size_t kBlockBytes = size_t{64} * 1024;
  void FlushIfFull();

  std::ostream& out_;
  const PicCheck& check_;
  std::string text_;
  size_t listed_ = 0;  // bitmaps
};

struct Finding {
  std::string text;   // without "inkpeek: FILE: "
  bool fault = true;  // false for a note, such as bytes after the last bitmap
};

// What a program file is: "an OPL application", "a program image", ...
// REQUIRES: file.kind is not kNone.
std::string ContainerText(const EmbeddedPic& file);

// Why a program file's PIC cannot be read, without "inkpeek: FILE: ": it
// holds none, or the file ends or breaks before one.
// REQUIRES: file.kind is not kNone; file.search is not kFound.
std::string NoPicText(const EmbeddedPic& file);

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
