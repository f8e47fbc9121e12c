// One open file as the system holds it, without a buffer of its own: the
// seam between the file layer (file_io.h) and the platform, which gives
// each operation once (posix_system_file.cc). Failures carry the error
// number that the system's error stands for, at `where`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace psion {

// The platform's name for an open file, opaque everywhere else.
enum class SystemHandle : intptr_t { kNone = -1 };

// What a name that opened is: only a regular file holds bytes at places
// that can be read again and measured (not a FIFO, a terminal, a device or
// a pipe such as a shell's "<(...)").
enum class FileKind { kRegular, kFolder, kOther };

// Which file a name stands for: equal for two names (by any link or
// spelling) of one file, and ordered, so that files can be looked up by it.
struct FileId {
  std::array<uint64_t, 3> words = {};  // the volume, then the file there
  bool operator==(const FileId& other) const { return words == other.words; }
  bool operator<(const FileId& other) const { return words < other.words; }
};

// What is at a name, as LookAtFile finds it.
struct FileFacts {
  bool exists = false;  // when not, the rest says nothing
  FileKind kind = FileKind::kOther;
  FileId id;
};

class SystemFile {
 public:
  SystemFile() = default;
  // Closes the file; a failure here has nowhere to go.
  ~SystemFile();
  SystemFile(SystemFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = SystemHandle::kNone;
  }
  SystemFile& operator=(SystemFile&& other) noexcept;

  bool is_open() const { return handle_ != SystemHandle::kNone; }

  // Opens the existing file `path` at its start, for reading only. Every
  // input of the tools is opened here. A file that the user may not write
  // does not open (inputs have always been opened so), nor anything but a
  // regular file: each fails as a missing file does.
  Status OpenInput(const std::string& path, Where where);
  // Opens the existing `path` for reading only, in a way that never waits
  // (a FIFO without a writer, a device), and keeps it open only when it is
  // a regular file; `kind` says what it is, whether it is kept or not.
  Status OpenReadOnly(const std::string& path, FileKind& kind, Where where);
  // Creates `path` empty for writing, truncating an existing file.
  Status CreateOutput(const std::string& path, Where where);
  // Creates `path` for writing only when no file has that name: else
  // `exists` is set and nothing is opened. Never touches a file that is.
  Status CreateNew(const std::string& path, bool& exists, Where where);
  // Creates a file for writing and reading back in the temporary folder,
  // private to this process and gone when it is closed. Where the system
  // must give it a name, the name begins with `prefix`.
  Status CreateScratch(std::string_view prefix, Where where);

  // Takes this process's standard output; closing the file closes it.
  // Where it was closed when the process started (a shell's ">&-"), a
  // stand-in takes its place that fails every write as a closed one does,
  // so that no file the run opens becomes standard output by chance;
  // standard error likewise, which the tool writes through its own means.
  Status OpenStandardOutput(Where where);
  // Takes this process's standard error likewise.
  Status OpenStandardError(Where where);

  // Reads up to `into.size()` bytes; `got` is 0 only at the end of the file.
  Status Read(std::span<uint8_t> into, size_t& got, Where where);
  // Reads up to `into.size()` bytes at `offset` from the start, whatever
  // was read before; `got` is 0 only at or past the end of the file.
  Status ReadAt(uint64_t offset, std::span<uint8_t> into, size_t& got, Where where);
  // Writes all of `bytes`.
  Status Write(std::span<const uint8_t> bytes, Where where);
  // Writes all of `bytes` at `offset` from the start, whatever was written
  // before, beyond the file's end too (what lies between reads as 0 bytes).
  // Where a plain Write would go next is left unsaid.
  Status WriteAt(uint64_t offset, std::span<const uint8_t> bytes, Where where);
  Status Size(int64_t& size, Where where) const;
  // Sets `same` to whether `path` names this very file (by any link or
  // spelling). No file at `path` is not the same; a failure to tell is.
  Status IsSameFileAs(const std::string& path, bool& same, Where where) const;
  // Empties the file; the next write goes to its start. A file that is not
  // a regular one (a FIFO, a device) is left as it is.
  Status Truncate(Where where);
  // Cuts the file after its first `size` bytes. A file that is not a
  // regular one is left as it is.
  Status CutAt(uint64_t size, Where where);
  // The next read comes from the file's start.
  Status Rewind(Where where);
  // Appends everything `from` holds from where it stands to its end, where
  // the system copies file to file itself; `copied` is false, and nothing
  // has moved, where it cannot: then the caller copies through its buffer.
  Status AppendInSystem(SystemFile& from, bool& copied, Where where);
  // Closes the file; returns the close's failure, if any.
  Status Close(Where where);

 private:
  SystemHandle handle_ = SystemHandle::kNone;
};

// Gives the file `from` the name `to`, in place of any file of that name.
// On Windows a read-only file of that name is not replaced: access denied.
Status RenameFile(const std::string& from, const std::string& to, Where where);
// Removes the name `path`.
Status RemoveFile(const std::string& path, Where where);

// Looks at what `path` names, without reading or writing it: no file of
// that name sets `facts.exists` false; any other failure is one.
Status LookAtFile(const std::string& path, FileFacts& facts, Where where);
// Sets `allowed` to whether the user may write the existing file `path`
// (false where access is refused, or the file is marked read-only); a
// failure to tell is a failure.
Status MayWriteFile(const std::string& path, bool& allowed, Where where);
// Sets `allowed` to whether the user may make files in the existing folder
// `path` (false where access is refused); a failure to tell, a read-only
// file system among them, is a failure.
Status MayWriteInFolder(const std::string& path, bool& allowed, Where where);

}  // namespace psion
