#include "platform/standard_output.h"

#include <cstdint>
#include <span>

namespace psion {
namespace {

// As much as the standard library's own stream buffers, so that a listing
// reaches a terminal in the same pieces as it always has.
constexpr size_t kBufferBytes = 8192;

}  // namespace

StandardOutput::StandardOutput(StandardStream stream) : buffer_(kBufferBytes) {
  failure_ = stream == StandardStream::kOutput ? file_.OpenStandardOutput(Where::Here())
                                               : file_.OpenStandardError(Where::Here());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutput::~StandardOutput() {
  if (file_.is_open()) Drain();
}

bool StandardOutput::Drain() {
  const size_t count = static_cast<size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  // After a failure nothing more is written: what follows could not be
  // read in its place anyway.
  if (!failure_.ok() || count == 0) return failure_.ok();
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer_.data());
  failure_ = file_.Write(std::span(bytes, count), Where::Here());
  return failure_.ok();
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize StandardOutput::xsputn(const char* bytes, std::streamsize count) {
  const auto size = static_cast<size_t>(count);
  if (size <= static_cast<size_t>(epptr() - pptr())) {
    traits_type::copy(pptr(), bytes, size);
    pbump(static_cast<int>(size));
    return count;
  }
  if (!Drain()) return 0;
  if (size < buffer_.size()) {
    traits_type::copy(pptr(), bytes, size);
    pbump(static_cast<int>(size));
    return count;
  }
  // A block as large as the buffer goes out at once, without a copy.
  failure_ = file_.Write(std::span(reinterpret_cast<const uint8_t*>(bytes), size), Where::Here());
  return failure_.ok() ? count : 0;
}

int StandardOutput::sync() { return Drain() ? 0 : -1; }

Status StandardOutput::Close(Where where) {
  Drain();
  const Status closed = file_.Close(where);
  return failure_.ok() ? closed : failure_.At(where);
}

}  // namespace psion
