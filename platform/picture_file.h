// The files of inkroad's road, over the platform's files (system_file.h):
// each PIC written as a replacing file (replacing_file.h), so that a PIC is
// whole or not there, however the run ends (signal_cleanup.h). A picture
// is read as it is decoded (picture_source.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/status.h"
#include "platform/temporary_slots.h"

namespace psion {

// A failure of either is said in the words that inkroad gives after the
// picture's name ("no such file", "cannot write A.PIC: ..."), around the
// system's reason where it gave one.

// How many of its first bytes are read of a picture that is the file its
// PIC would replace: enough to tell its kind by (picture_source.h).
inline constexpr size_t kFirstBytes = 16;

// Writes `bytes` under a new temporary name in the folder of `path` and
// renames it to `path`, replacing an older file, with the permissions a new
// file gets. Refused when `path` is a folder (or anything but a file) or an
// existing file that the user may not write, as inkpack refuses it. On any
// failure nothing is left: the temporary is removed and an older file at
// `path` stays as it was. `slot` (0 <= slot < kMaxWriters) is the caller's
// own: one writer at a time per slot.
Status PlaceFile(const std::string& path, std::span<const uint8_t> bytes, int slot);

// The same for a file given in pieces, written one after another: a PIC
// whose bitmaps are held apart is never copied whole.
Status PlacePieces(const std::string& path, std::span<const std::span<const uint8_t>> pieces,
                   int slot);

}  // namespace psion
