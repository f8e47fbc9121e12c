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

Status Status::At(Where where) const {
  if (ok() || is_break() || is_finished()) return *this;
  return Status(number_, Site::From(where), system_error_);
}

}  // namespace psion
