// The file names that the Psion Series 3 family takes. Its drives (the
// internal RAM disk M:, the SSDs in A: and B:) hold a DOS FAT file system
// of 8.3 names: a name of 1 to 8 characters, then optionally a "." and an
// extension of up to 3, upper-cased, of the letters A to Z, the digits 0 to
// 9 and the marks ! # $ % & ' ( ) - @ ^ _ ` { } ~. No blanks, no second ".",
// nothing beyond ASCII. Lower-case letters fold to upper case there.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace psion {

// True when `file_name` (a file-name part, no folder) can be copied to the
// palmtop under that name.
bool PalmtopTakes(std::string_view file_name);

// The rule for a PIC file's name in a user's words, for the warnings that
// offer a name the palmtop takes.
inline constexpr std::string_view kPalmtopPicRule =
    "1 to 8 letters, digits or !#$%&'()-@^_`{}~, then .PIC";

// A name the palmtop takes for `file_name`: upper-cased, each character
// (or each non-ASCII letter) that it cannot take made "_", the name cut to
// 8 and the extension to 3 characters; "PICTURE" for an empty name.
std::string PalmtopNameFor(std::string_view file_name);

// A name the palmtop takes for `file_name` that `taken` says is free, so
// that following one suggestion never overwrites the file of another:
// PalmtopNameFor's, or when that is taken its name cut to make room for a
// number from 1 up (CHATGPT1.PIC, CHATGPT2.PIC, ..., CHATGP10.PIC); empty
// when no number up to 9999999 is free.
std::string UntakenPalmtopName(std::string_view file_name,
                               const std::function<bool(const std::string&)>& taken);

}  // namespace psion
