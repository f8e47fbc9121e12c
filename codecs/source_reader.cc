#include "codecs/source_reader.h"

#include <algorithm>
#include <cstring>

namespace psion {

std::span<const uint8_t> SourceReader::Peek() {
  if (at_ >= view_at_ && at_ < view_at_ + view_.size()) {
    return view_.subspan(static_cast<size_t>(at_ - view_at_));
  }
  if (failed_ || at_ >= source_.Size()) return {};
  view_ = source_.View(at_, buffer_.size(), buffer_);
  view_at_ = at_;
  if (view_.empty()) failed_ = true;
  return view_;
}

void SourceReader::Skip(size_t count) { at_ += count; }

void SourceReader::Seek(uint64_t at) { at_ = at; }

size_t SourceReader::Read(std::span<uint8_t> out) {
  size_t given = 0;
  while (given < out.size()) {
    const size_t rest = out.size() - given;
    const bool buffered = at_ >= view_at_ && at_ < view_at_ + view_.size();
    // A large read past the buffer goes straight to its place.
    if (!buffered && rest >= buffer_.size() && !failed_ && at_ < source_.Size()) {
      const size_t count = static_cast<size_t>(std::min<uint64_t>(rest, source_.Size() - at_));
      if (!source_.ReadAt(at_, out.subspan(given, count))) {
        failed_ = true;
        break;
      }
      given += count;
      at_ += count;
      continue;
    }
    const std::span<const uint8_t> next = Peek();
    if (next.empty()) break;
    const size_t count = std::min(rest, next.size());
    std::memcpy(out.data() + given, next.data(), count);
    given += count;
    at_ += count;
  }
  return given;
}

}  // namespace psion
