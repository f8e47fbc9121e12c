// The name under which an output is written before it is renamed into
// place: beside it, in the same folder, so that the rename replaces the
// final name at once.
#pragma once

#include <string>
#include <string_view>

namespace psion {

// The most bytes that a file-name part may have on the file systems of
// both platforms (255 bytes on POSIX ones, 255 UTF-16 units on Windows'
// and never fewer than bytes).
inline constexpr size_t kMaxFileNameBytes = 255;

// The `number`th temporary name for `path`: `path` with "." `number`
// ".tmp" added ("x.png.0.tmp"). Where that would make its file-name part
// longer than kMaxFileNameBytes, the part is cut short first, at the end
// of a UTF-8 character, so that the name always fits.
// REQUIRES: path's file-name part has at most kMaxFileNameBytes bytes.
std::string TemporaryName(std::string_view path, int number);

}  // namespace psion
