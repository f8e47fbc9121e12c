// inkroad's files over the platform's: SystemFile for the reads, a
// ReplacingFile for each PIC.
#include "platform/picture_file.h"

#include <algorithm>
#include <array>

#include "platform/error_text.h"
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

// Why nothing may be written at `path`, or kNone.
Placed Refusal(const std::string& path) {
  FileFacts facts;
  const Status looked = LookAtFile(path, facts, Where::Here());
  if (!looked.ok()) return {PlaceFault::kCannotWrite, ErrorText(looked)};
  if (!facts.exists) return {};
  if (facts.kind != FileKind::kRegular) return {PlaceFault::kFolderInTheWay, ""};
  bool allowed = false;
  const Status asked = MayWriteFile(path, allowed, Where::Here());
  if (!asked.ok()) return {PlaceFault::kCannotWrite, ErrorText(asked)};
  return allowed ? Placed{} : Placed{PlaceFault::kReadOnly, ""};
}

}  // namespace

FileBytes ReadWholeFile(const std::string& path, const std::string& other) {
  FileBytes file;
  SystemFile input;
  FileKind kind = FileKind::kOther;
  Status status = input.OpenReadOnly(path, kind, Where::Here());
  if (!status.ok()) {
    file.fault = status.number() == ErrorNumber::kFileNotFound
                     ? "no such file"
                     : "cannot be read: " + ErrorText(status);
    return file;
  }
  if (kind != FileKind::kRegular) {
    file.fault = kind == FileKind::kFolder ? "a folder, not a picture" : "not a regular file";
    return file;
  }
  if (!other.empty()) {
    const Status told = input.IsSameFileAs(other, file.is_other, Where::Here());
    if (!told.ok()) file.other_fault = ErrorText(told);
    if (file.is_other) ReadFirst(input, file.bytes);
    if (!told.ok() || file.is_other) return file;
  }
  int64_t size = 0;
  status = input.Size(size, Where::Here());
  if (status.ok()) status = ReadAll(input, size, file.bytes);
  if (!status.ok()) {
    file.bytes.clear();
    file.fault = "cannot be read: " + ErrorText(status);
    return file;
  }
  // Only read: a failure of the close has lost nothing.
  [[maybe_unused]] const Status closed = input.Close(Where::Here());
  file.ok = true;
  return file;
}

Placed PlaceFile(const std::string& path, std::span<const uint8_t> bytes, int slot) {
  const std::span<const uint8_t> pieces[] = {bytes};
  return PlacePieces(path, pieces, slot);
}

Placed PlacePieces(const std::string& path, std::span<const std::span<const uint8_t>> pieces,
                   int slot) {
  if (Placed refused = Refusal(path); refused.fault != PlaceFault::kNone) return refused;
  ReplacingFile file(slot);
  Status status = file.Create(path, Where::Here());
  if (file.no_name_free()) return {PlaceFault::kCannotWrite, "no temporary name is free beside it"};
  for (size_t i = 0; status.ok() && i < pieces.size(); ++i) {
    status = file.Write(pieces[i], Where::Here());
  }
  if (status.ok()) status = file.Commit(Where::Here());
  if (!status.ok()) return {PlaceFault::kCannotWrite, ErrorText(status)};
  return {};
}

}  // namespace psion
