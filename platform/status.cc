#include "platform/status.h"

#include <string_view>

namespace psion {
namespace {

// FNV-1a over the file's base name, folded to 16 bits: a stable number for
// each source file that needs no table to keep up to date.
uint16_t SourceFileNumber(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  uint32_t hash = 2166136261u;
  for (const char c : path) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

Site Site::From(Where where) {
  return Site{SourceFileNumber(where.file), static_cast<uint16_t>(where.line)};
}

Status Status::Error(ErrorNumber number, Where where) { return Status(number, Site::From(where)); }

Status Status::SystemError(ErrorNumber number, int system_error, Where where) {
  return Status(number, Site::From(where), system_error);
}

Status Status::Refused(std::string words, ErrorNumber number, Where where) {
  Status refused(number, Site::From(where));
  refused.message_ = std::make_shared<const Message>(Message{{}, std::move(words), {}});
  return refused;
}

Status Status::At(Where where) const {
  if (ok() || is_break() || is_finished()) return *this;
  Status moved(number_, Site::From(where), system_error_);
  moved.message_ = message_;
  return moved;
}

Status Status::Within(std::string_view before, std::string_view after) const {
  if (ok()) return *this;
  Message message = message_ ? *message_ : Message{};
  message.before.insert(0, before);
  message.after += after;
  Status told = *this;
  told.message_ = std::make_shared<const Message>(std::move(message));
  return told;
}

std::string Status::Words(std::string_view system_words) const {
  if (!message_) return std::string(system_words);
  const std::string_view reason = message_->reason.empty() ? system_words : message_->reason;
  return message_->before + std::string(reason) + message_->after;
}

}  // namespace psion
