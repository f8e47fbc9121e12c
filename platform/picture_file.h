// The files of inkroad's road, over the platform's files (system_file.h):
// a picture read whole, and each PIC written as a replacing file
// (replacing_file.h), so that a PIC is whole or not there, however the run
// ends (signal_cleanup.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/temporary_slots.h"

namespace psion {

struct FileBytes {
  bool ok = false;
  std::string fault;  // why not, for the user: "no such file", "a folder", ...
  std::vector<uint8_t> bytes;
  bool is_other = false;    // `other` names this file: then `bytes` holds its first bytes alone
  std::string other_fault;  // why that could not be told: then nothing was read
};

// How many of its first bytes are read of a file that `other` names: enough
// to tell its kind by.
inline constexpr size_t kFirstBytes = 16;

// The whole of the regular file `path`, unless `other` (when not empty)
// names that very file (by any link or spelling): then its first
// kFirstBytes, or fewer when it is shorter or they cannot be read. Never
// writes.
FileBytes ReadWholeFile(const std::string& path, const std::string& other = "");

// Why a PIC was not put in place.
enum class PlaceFault {
  kNone = 0,
  kFolderInTheWay = 1,  // the name is a folder (or anything but a file)
  kReadOnly = 2,        // an existing file that the user may not write, as inkpack refuses it
  kCannotWrite = 3,     // the name could not be looked at, or the temporary
                        // could not be made, written or renamed
};
struct Placed {
  PlaceFault fault = PlaceFault::kNone;
  std::string detail;  // the system's reason for kCannotWrite
};

// Writes `bytes` under a new temporary name in the folder of `path` and
// renames it to `path`, replacing an older file, with the permissions a new
// file gets. On any failure nothing is left: the temporary is removed and
// an older file at `path` stays as it was. `slot` (0 <= slot < kMaxWriters)
// is the caller's own: one writer at a time per slot.
Placed PlaceFile(const std::string& path, std::span<const uint8_t> bytes, int slot);

// The same for a file given in pieces, written one after another: a PIC
// whose bitmaps are held apart is never copied whole.
Placed PlacePieces(const std::string& path, std::span<const std::span<const uint8_t>> pieces,
                   int slot);

}  // namespace psion
