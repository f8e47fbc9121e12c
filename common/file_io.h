// The file layer: byte streams over POSIX files through large buffers, so
// that no byte costs a system call. Every operation that can fail returns a
// Status whose site is the caller's line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/aligned_buffer.h"
#include "common/status.h"

namespace psion {

// Bytes moved per system call.
inline constexpr size_t kFileBufferSize = size_t{256} * 1024;
// The most that InputFile::Next hands out at once: the widest row and more.
inline constexpr size_t kMaxPiece = size_t{32} * 1024;

// An open file descriptor, closed when it goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() { Reset(); }
  FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  int Release();
  // Closes the descriptor; returns the close's failure, if any.
  Status Close(Where where = Where::Here());

 private:
  void Reset();
  int fd_ = -1;
};

class OutputFile;

// A file read from its start to its end.
class InputFile {
 public:
  InputFile();

  // Opens `path` for reading, with write access asked too (as inputs have
  // always been opened): a read-only file does not open. Never writes.
  Status Open(const std::string& path, Where where = Where::Here());
  Status Size(int64_t& size, Where where = Where::Here()) const;
  // True when `path` names this very file (by any link or spelling).
  bool IsSameFileAs(const std::string& path) const;

  // Sets `bytes` to the next `count` bytes, valid until the next call.
  // Fails with kReadPastEnd when the file ends first.
  // REQUIRES: count <= kMaxPiece.
  Status Next(size_t count, std::span<const uint8_t>& bytes, Where where = Where::Here());
  // Reads up to `into.size()` bytes; `got` is 0 only at the end of the file.
  Status ReadSome(std::span<uint8_t> into, size_t& got, Where where = Where::Here());

  Status Close(Where where = Where::Here()) { return handle_.Close(where); }

  // Starts reading from an already open descriptor, at its current place.
  void Adopt(FileHandle handle);

 private:
  friend class OutputFile;  // AppendAll copies from the descriptor directly
  int fd() const { return handle_.fd(); }
  // Writes out the bytes read ahead into the buffer and not yet taken.
  Status DrainBuffered(OutputFile& output, Where where);

  Status Fill(size_t count, Where where);

  FileHandle handle_;
  // Reads land at kMaxPiece, on a page boundary; the few bytes left of a
  // piece that a read cut move down to just before it, so a piece is always
  // one run of bytes.
  AlignedBuffer buffer_;
  size_t begin_ = kMaxPiece;  // unread bytes are buffer_[begin_, end_)
  size_t end_ = kMaxPiece;
};

// A file written from its start; bytes are buffered until Flush or Close.
class OutputFile {
 public:
  OutputFile();
  // Writes out what is buffered, ignoring failure: bytes written before an
  // error stop are kept.
  ~OutputFile();

  // Creates `path` empty, truncating an existing file.
  Status Create(const std::string& path, Where where = Where::Here());
  // Creates a file without a name in the temporary folder (TMPDIR, else
  // /tmp), private to this process and gone when it is closed.
  Status CreateAnonymous(Where where = Where::Here());

  Status Write(std::span<const uint8_t> bytes, Where where = Where::Here());
  // Makes room for `count` bytes in the buffer and hands it out, so that
  // they can be made in place; Commit(count) then takes them as written.
  // REQUIRES: count <= kFileBufferSize.
  Status Reserve(size_t count, std::span<uint8_t>& room, Where where = Where::Here());
  void Commit(size_t count) { used_ += count; }
  Status Flush(Where where = Where::Here());
  // Drops what is buffered and empties the file.
  Status Truncate(Where where = Where::Here());
  Status Close(Where where = Where::Here());

  // Flushes, and hands over the descriptor placed at the file's start.
  Status Rewind(FileHandle& handle, Where where = Where::Here());
  // Appends everything `input` still holds.
  Status AppendAll(InputFile& input, Where where = Where::Here());

 private:
  Status WriteOut(std::span<const uint8_t> bytes, Where where);

  FileHandle handle_;
  AlignedBuffer buffer_;
  size_t used_ = 0;
};

}  // namespace psion
