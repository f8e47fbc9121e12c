// File names as the tools show and derive them. A name is a folder part
// (everything up to the last character that ends one: "/" on POSIX; "\",
// "/" and a drive's ":" on Windows) and a file-name part. The console shows
// names upper-cased; on the disk only the file-name part of a derived name
// is upper-cased, since upper-casing a folder would name another folder on
// a case-sensitive file system. Which characters end a folder part is the
// caller's to say (`separators`): the system's FolderSeparators()
// (platform/folder_separators.h), or the page's own.
#pragma once

#include <string>
#include <string_view>

namespace psion {

// Upper-cases a to z; every other byte stays.
std::string UpperCase(std::string_view text);

struct SplitName {
  std::string_view folder;  // up to and including the last separator, or empty
  std::string_view file;    // the rest
};
SplitName SplitPath(std::string_view path, std::string_view separators);

// True when the file-name part has its first "." three characters before
// its end and that ending is ".PIC" in any case: the converter's own kind.
bool HasPicExtension(std::string_view path, std::string_view separators);

// A name derived from `path`: its file-name part cut before the first "."
// and given `extension` (such as ".PIC").
struct DerivedName {
  std::string shown;    // the whole name, upper-cased
  std::string on_disk;  // the folder as typed, the file-name part upper-cased
};
DerivedName DeriveName(std::string_view path, std::string_view extension,
                       std::string_view separators);

// A name derived from `path` as the Series 5 family takes names, long and
// in any case: its file-name part as it is, cut before its last "." (one
// that begins the name is kept), given `extension` (such as ".mbm"), with
// the folder as typed.
std::string DeriveLongName(std::string_view path, std::string_view extension,
                           std::string_view separators);

}  // namespace psion
