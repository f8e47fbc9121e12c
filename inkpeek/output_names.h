// What an OUTPUT argument asks for, and the names of several pictures.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace psion {

enum class OutputKind {
  kPng,     // .png
  kPbm,     // .pbm: P4, two tones only
  kPgm,     // .pgm: P5
  kPnm,     // .pnm: P4 or P5 by the picture's kind
  kStream,  // "-": netpbm images one after another on standard output
};

// The kind that `argument` names as an OUTPUT, or nullopt for a FILE.
std::optional<OutputKind> OutputKindOf(std::string_view argument);

// `output` with "-" and `number` before its extension: "pics/a.png", 2
// gives "pics/a-2.png".
// REQUIRES: OutputKindOf(output) names a file kind.
std::string NumberedName(std::string_view output, size_t number);

}  // namespace psion
