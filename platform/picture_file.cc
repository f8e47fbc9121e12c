// inkroad's files over the platform's: SystemFile for the reads, a
// ReplacingFile for each PIC.
#include "platform/picture_file.h"

#include <algorithm>
#include <array>

#include "platform/replacing_file.h"
#include "platform/system_file.h"

namespace psion {
namespace {

// Reads the rest of `file`, whose size was `size` when it was opened. Its
// end is told by a read of a few bytes beside the buffer: growing the
// buffer to look past the end would double it, for a file that did not
// grow, before it shrinks back.
Status ReadAll(SystemFile& file, int64_t size, std::vector<uint8_t>& bytes) {
  bytes.resize(static_cast<size_t>(size));
  size_t got = 0;
  std::array<uint8_t, 16> beyond{};
  for (;;) {
    const bool full = got == bytes.size();
    size_t n = 0;
    PSION_TRY(file.Read(full ? std::span<uint8_t>(beyond) : std::span(bytes).subspan(got), n,
                        Where::Here()));
    if (n == 0) break;
    if (full) {  // a file that grew
      bytes.resize(bytes.size() + 65536);
      std::copy_n(beyond.begin(), n, bytes.begin() + static_cast<std::ptrdiff_t>(got));
    }
    got += n;
  }
  bytes.resize(got);
  return Status::Ok();
}

// The file's first kFirstBytes, or as many as it holds and can be read.
void ReadFirst(SystemFile& file, std::vector<uint8_t>& bytes) {
  bytes.resize(kFirstBytes);
  size_t got = 0;
  for (size_t n = 1; n > 0 && got < bytes.size(); got += n) {
    // A failure only leaves the kind untold: nothing else was asked of it.
    if (!file.Read(std::span(bytes).subspan(got), n, Where::Here()).ok()) n = 0;
  }
  bytes.resize(got);
}

// Why nothing may be written at `path`, or Ok.
Status Refusal(const std::string& path) {
  FileFacts facts;
  const Status looked = LookAtFile(path, facts, Where::Here());
  if (!looked.ok()) return looked.Within("cannot write " + path + ": ");
  if (!facts.exists) return Status::Ok();
  if (facts.kind != FileKind::kRegular) {
    return Status::Refused(path + " is in the way: a folder, or not a file; nothing was written");
  }
  bool allowed = false;
  const Status asked = MayWriteFile(path, allowed, Where::Here());
  if (!asked.ok()) return asked.Within("cannot write " + path + ": ");
  if (allowed) return Status::Ok();
  return Status::Refused(
      path + " is read-only and stays as it is (as inkpack refuses it: access denied)",
      ErrorNumber::kAccessDenied);
}

// Opens `path` for reading, a regular file alone.
Status OpenPicture(SystemFile& input, const std::string& path) {
  FileKind kind = FileKind::kOther;
  const Status status = input.OpenReadOnly(path, kind, Where::Here());
  if (status.number() == ErrorNumber::kFileNotFound) {
    return Status::Refused("no such file", ErrorNumber::kFileNotFound);
  }
  if (!status.ok()) return status.Within("cannot be read: ");
  if (kind == FileKind::kFolder) return Status::Refused("a folder, not a picture");
  if (kind != FileKind::kRegular) return Status::Refused("not a regular file");
  return Status::Ok();
}

// Writes `pieces` as a replacing file in `slot` and renames it to `path`.
Status WriteAndRename(const std::string& path, std::span<const std::span<const uint8_t>> pieces,
                      int slot) {
  ReplacingFile file(slot);
  Status status = file.Create(path, Where::Here());
  if (file.no_name_free()) return Status::Refused("no temporary name is free beside it");
  for (size_t i = 0; status.ok() && i < pieces.size(); ++i) {
    status = file.Write(pieces[i], Where::Here());
  }
  if (status.ok()) status = file.Commit(Where::Here());
  return status;
}

}  // namespace

Status ReadWholeFile(const std::string& path, FileBytes& file, const std::string& other) {
  SystemFile input;
  PSION_TRY(OpenPicture(input, path));
  if (!other.empty()) {
    const Status told = input.IsSameFileAs(other, file.is_other, Where::Here());
    if (!told.ok()) return told.Within("cannot write " + other + ": ");
    if (file.is_other) {
      ReadFirst(input, file.bytes);
      return Status::Ok();
    }
  }
  int64_t size = 0;
  Status status = input.Size(size, Where::Here());
  if (status.ok()) status = ReadAll(input, size, file.bytes);
  if (!status.ok()) {
    file.bytes.clear();
    return status.Within("cannot be read: ");
  }
  // Only read: a failure of the close has lost nothing.
  [[maybe_unused]] const Status closed = input.Close(Where::Here());
  return Status::Ok();
}

Status PlaceFile(const std::string& path, std::span<const uint8_t> bytes, int slot) {
  const std::span<const uint8_t> pieces[] = {bytes};
  return PlacePieces(path, pieces, slot);
}

Status PlacePieces(const std::string& path, std::span<const std::span<const uint8_t>> pieces,
                   int slot) {
  PSION_TRY(Refusal(path));
  return WriteAndRename(path, pieces, slot).Within("cannot write " + path + ": ");
}

}  // namespace psion
