#include "platform/file_io.h"

#include <algorithm>
#include <cstring>

namespace psion {

InputFile::InputFile() : buffer_(kMaxPiece + kFileBufferSize) {}

Status InputFile::Open(const std::string& path, Where where) {
  PSION_TRY(file_.OpenInput(path, where));
  begin_ = end_ = kMaxPiece;
  return Status::Ok();
}

Status InputFile::Size(int64_t& size, Where where) const { return file_.Size(size, where); }

Status InputFile::Fill(size_t count, Where where) {
  const size_t left = end_ - begin_;
  std::memmove(buffer_.data() + kMaxPiece - left, buffer_.data() + begin_, left);
  begin_ = kMaxPiece - left;
  end_ = kMaxPiece;
  while (end_ - begin_ < count) {
    size_t got = 0;
    PSION_TRY(file_.Read(buffer_.span().subspan(end_), got, where));
    if (got == 0) return Status::Error(ErrorNumber::kReadPastEnd, where);
    end_ += got;
  }
  return Status::Ok();
}

Status InputFile::Next(size_t count, std::span<const uint8_t>& bytes, Where where) {
  if (end_ - begin_ < count) PSION_TRY(Fill(count, where));
  bytes = std::span<const uint8_t>(buffer_.data() + begin_, count);
  begin_ += count;
  return Status::Ok();
}

Status InputFile::ReadSome(std::span<uint8_t> into, size_t& got, Where where) {
  if (begin_ < end_) {
    got = std::min(into.size(), end_ - begin_);
    std::memcpy(into.data(), buffer_.data() + begin_, got);
    begin_ += got;
    return Status::Ok();
  }
  return file_.Read(into, got, where);
}

OutputFile::OutputFile() : buffer_(kFileBufferSize) {}

OutputFile::~OutputFile() {
  if (file_.is_open()) {
    [[maybe_unused]] const Status flushed = Flush();
  }
}

Status OutputFile::Create(const std::string& path, Where where) {
  PSION_TRY(file_.CreateOutput(path, where));
  used_ = 0;
  return Status::Ok();
}

Status OutputFile::CreateNew(const std::string& path, bool& exists, Where where) {
  PSION_TRY(file_.CreateNew(path, exists, where));
  used_ = 0;
  return Status::Ok();
}

Status OutputFile::Write(std::span<const uint8_t> bytes, Where where) {
  // The buffer is written out before it would be full, so a block of the
  // buffer's size is never copied into it first.
  if (used_ + bytes.size() >= buffer_.size()) {
    PSION_TRY(Flush(where));
    // A block at least as large as the buffer goes out without a copy.
    if (bytes.size() >= buffer_.size()) return file_.Write(bytes, where);
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return Status::Ok();
}

Status OutputFile::Flush(Where where) {
  const size_t count = used_;
  used_ = 0;  // on failure the bytes are dropped: the run ends anyway
  return file_.Write(buffer_.span().first(count), where);
}

Status OutputFile::Truncate(Where where) {
  used_ = 0;
  return file_.Truncate(where);
}

Status OutputFile::Close(Where where) {
  if (!file_.is_open()) return Status::Ok();
  const Status flushed = Flush(where);
  const Status closed = file_.Close(where);
  return flushed.ok() ? closed : flushed;
}

void OutputFile::Abandon() {
  used_ = 0;
  [[maybe_unused]] const Status closed = file_.Close(Where::Here());
}

Status OutputFile::AppendRest(SystemFile& from, Where where) {
  PSION_TRY(Flush(where));
  bool copied = false;
  PSION_TRY(file_.AppendInSystem(from, copied, where));
  while (!copied) {
    size_t got = 0;
    PSION_TRY(from.Read(buffer_.span(), got, where));
    if (got == 0) return Status::Ok();
    PSION_TRY(file_.Write(buffer_.span().first(got), where));
  }
  return Status::Ok();
}

// A whole block and what the last reservation put past it.
PlacedOutputFile::PlacedOutputFile() : buffer_(kFileBufferSize + kMaxReserve) {}

Status PlacedOutputFile::Create(const std::string& path, Where where) {
  PSION_TRY(file_.CreateOutput(path, where));
  run_at_ = 0;
  used_ = 0;
  return Status::Ok();
}

Status PlacedOutputFile::Reserve(size_t count, std::span<uint8_t>& room, Where where) {
  // A buffer's worth reaches past a multiple of its size; so does more than
  // a buffer's worth, when the new bytes would not fit behind them.
  if (used_ >= kFileBufferSize || used_ + count > buffer_.size()) {
    PSION_TRY(WriteWholeBlocks(where));
  }
  room = buffer_.span().subspan(used_, count);
  return Status::Ok();
}

Status PlacedOutputFile::WriteWholeBlocks(Where where) {
  const uint64_t end = run_at_ + used_;
  const uint64_t cut = end - end % kFileBufferSize;
  const size_t count = static_cast<size_t>(cut - run_at_);
  Status written = file_.WriteAt(run_at_, buffer_.span().first(count), where);
  if (!written.ok()) {
    // The bytes are dropped: the run ends anyway.
    run_at_ = end;
    used_ = 0;
    return written;
  }
  std::memmove(buffer_.data(), buffer_.data() + count, used_ - count);
  run_at_ = cut;
  used_ -= count;
  return Status::Ok();
}

Status PlacedOutputFile::Flush(Where where) {
  const uint64_t at = run_at_;
  const size_t count = used_;
  // On failure the bytes are dropped: the run ends anyway.
  run_at_ += count;
  used_ = 0;
  if (count == 0) return Status::Ok();
  return file_.WriteAt(at, buffer_.span().first(count), where);
}

Status PlacedOutputFile::CutAt(uint64_t size, Where where) {
  used_ = 0;
  return file_.CutAt(size, where);
}

Status PlacedOutputFile::Close(Where where) {
  if (!file_.is_open()) return Status::Ok();
  const Status flushed = Flush(where);
  const Status closed = file_.Close(where);
  return flushed.ok() ? closed : flushed;
}

ScratchFile::ScratchFile() : buffer_(kFileBufferSize) {}

Status ScratchFile::Create(std::string_view prefix, Where where) {
  PSION_TRY(file_.CreateScratch(prefix, where));
  used_ = 0;
  return Status::Ok();
}

Status ScratchFile::Reserve(size_t count, std::span<uint8_t>& room, Where where) {
  if (used_ + count > buffer_.size()) PSION_TRY(Flush(where));
  room = buffer_.span().subspan(used_, count);
  return Status::Ok();
}

Status ScratchFile::Flush(Where where) {
  const size_t count = used_;
  used_ = 0;
  return file_.Write(buffer_.span().first(count), where);
}

Status ScratchFile::AppendTo(OutputFile& output, Where where) {
  PSION_TRY(Flush(where));
  PSION_TRY(file_.Rewind(where));
  return output.AppendRest(file_, where);
}

}  // namespace psion
