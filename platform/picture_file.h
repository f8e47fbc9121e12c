// The files of inkroad's road: a picture read whole, and each PIC written
// under a temporary name beside its final one and renamed into place, so
// that a PIC is whole or not there, however the run ends (signals.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace psion {

struct FileBytes {
  bool ok = false;
  std::string fault;  // why not, for the user: "no such file", "a folder", ...
  std::vector<uint8_t> bytes;
};

// The whole of the regular file `path`. Never writes.
FileBytes ReadWholeFile(const std::string& path);

// True when `a` and `b` both exist and are one file (by any link or spelling).
bool SameFile(const std::string& a, const std::string& b);

// A text that names the file at `path` whatever its spelling, equal for
// two names of one file; empty when there is no file there.
std::string FileIdentity(const std::string& path);

// Why a PIC was not put in place.
enum class PlaceFault {
  kNone = 0,
  kFolderInTheWay = 1,  // the name is a folder (or anything but a file)
  kReadOnly = 2,        // an existing file that the user may not write, as inkpack refuses it
  kCannotWrite = 3,     // the temporary could not be made, written or renamed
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
inline constexpr int kMaxWriters = 64;
Placed PlaceFile(const std::string& path, std::span<const uint8_t> bytes, int slot);

}  // namespace psion
