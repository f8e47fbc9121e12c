// The file layer: byte streams through large buffers, so that no byte costs
// a call to the system. The system's side of each file is a SystemFile
// (system_file.h). Every operation that can fail returns a Status whose
// site is the caller's line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/aligned_buffer.h"
#include "platform/status.h"
#include "platform/system_file.h"

namespace psion {

// Bytes moved per call to the system.
inline constexpr size_t kFileBufferSize = size_t{256} * 1024;
// The most that InputFile::Next hands out at once: the widest row and more.
inline constexpr size_t kMaxPiece = size_t{32} * 1024;

// A file read from its start to its end.
class InputFile {
 public:
  InputFile();

  // Opens `path` for reading. A file that the user may not write does not
  // open (as inputs have always been opened), nor anything but a regular
  // file. Never writes.
  Status Open(const std::string& path, Where where = Where::Here());
  Status Size(int64_t& size, Where where = Where::Here()) const;
  // Sets `same` to whether `path` names this very file (by any link or
  // spelling). No file at `path` is not the same; a failure to tell is.
  Status IsSameFileAs(const std::string& path, bool& same, Where where = Where::Here()) const {
    return file_.IsSameFileAs(path, same, where);
  }

  // Sets `bytes` to the next `count` bytes, valid until the next call.
  // Fails with kReadPastEnd when the file ends first.
  // REQUIRES: count <= kMaxPiece.
  Status Next(size_t count, std::span<const uint8_t>& bytes, Where where = Where::Here());
  // Reads up to `into.size()` bytes; `got` is 0 only at the end of the file.
  Status ReadSome(std::span<uint8_t> into, size_t& got, Where where = Where::Here());

  Status Close(Where where = Where::Here()) { return file_.Close(where); }

 private:
  Status Fill(size_t count, Where where);

  SystemFile file_;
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
  // Creates `path` only when no file has that name; else sets `exists`.
  Status CreateNew(const std::string& path, bool& exists, Where where = Where::Here());

  Status Write(std::span<const uint8_t> bytes, Where where = Where::Here());
  Status Flush(Where where = Where::Here());
  // Drops what is buffered and empties the file.
  Status Truncate(Where where = Where::Here());
  Status Close(Where where = Where::Here());
  // Closes the file, dropping what is buffered: for a file that is about
  // to be removed. A failure here has nowhere to go.
  void Abandon();

  // Appends everything `from` holds from where it stands, after the bytes
  // buffered here.
  Status AppendRest(SystemFile& from, Where where = Where::Here());

 private:
  SystemFile file_;
  AlignedBuffer buffer_;
  size_t used_ = 0;
};

// A file made afresh and written at places of the caller's choosing, each
// byte once: a run of bytes that goes on from where it starts, through a
// buffer, and small pieces written straight to their own places. Nothing is
// written at the close or the end but what Flush or Close is asked to write.
// The run goes out in blocks of kFileBufferSize that start at multiples of
// that size in the file, wherever the run starts: the system then keeps
// the file's pages in large pieces, where writes that start between those
// multiples make it keep them in small ones, at a fifth to a third more
// of its time.
class PlacedOutputFile {
 public:
  // The most that one Reserve hands out: a PIC's largest bitmap.
  static constexpr size_t kMaxReserve = size_t{64} * 1024;

  PlacedOutputFile();

  // Creates `path` empty, truncating an existing file. The run starts at 0.
  Status Create(const std::string& path, Where where = Where::Here());

  // The run goes on from `offset`.
  // REQUIRES: nothing of the run buffered.
  void StartRunAt(uint64_t offset) { run_at_ = offset; }
  // Makes room for `count` bytes of the run in the buffer and hands it
  // out, so that they can be made in place; Commit(count) takes them.
  // REQUIRES: count <= kMaxReserve.
  Status Reserve(size_t count, std::span<uint8_t>& room, Where where = Where::Here());
  void Commit(size_t count) { used_ += count; }
  // Writes what is buffered of the run to its place.
  Status Flush(Where where = Where::Here());
  // The place of the run's next byte.
  uint64_t run_end() const { return run_at_ + used_; }

  // Writes `bytes` at `offset`, past the buffer.
  // REQUIRES: they lie outside the run's buffered bytes.
  Status WriteAt(uint64_t offset, std::span<const uint8_t> bytes, Where where = Where::Here()) {
    return file_.WriteAt(offset, bytes, where);
  }
  // Drops what is buffered of the run, and cuts the file after its first
  // `size` bytes.
  Status CutAt(uint64_t size, Where where = Where::Here());

  // Flushes the run and closes the file.
  Status Close(Where where = Where::Here());

 private:
  // Writes the run's bytes up to the last multiple of kFileBufferSize in
  // the file that they reach, and moves the rest to the buffer's start.
  // REQUIRES: they reach one past run_at_.
  Status WriteWholeBlocks(Where where);

  SystemFile file_;
  AlignedBuffer buffer_;
  uint64_t run_at_ = 0;  // the place of buffer_'s first byte
  size_t used_ = 0;
};

// Where bytes wait that must go into an output after others not known yet:
// a file of its own in the temporary folder, written through a buffer of
// kFileBufferSize, read back once and gone when it is closed.
class ScratchFile {
 public:
  ScratchFile();

  // Creates the file. Where the system must give it a name, the name
  // begins with `prefix`, the tool's name, say.
  Status Create(std::string_view prefix, Where where = Where::Here());

  // Makes room for `count` bytes in the buffer and hands it out, so that
  // they can be made in place; Commit(count) then takes them as written.
  // REQUIRES: count <= kFileBufferSize.
  Status Reserve(size_t count, std::span<uint8_t>& room, Where where = Where::Here());
  void Commit(size_t count) { used_ += count; }

  // Appends every byte committed so far to the end of `output`.
  Status AppendTo(OutputFile& output, Where where = Where::Here());
  Status Close(Where where = Where::Here()) { return file_.Close(where); }

 private:
  Status Flush(Where where);

  SystemFile file_;
  AlignedBuffer buffer_;
  size_t used_ = 0;
};

}  // namespace psion
