// What an OUTPUT argument asks for, and the names of several pictures. The
// formats are one table: a new one is a row of kOutputFormats (and, for a
// new kind of file, its writer in inkpeek).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace psion {

// How the pictures of an OUTPUT are written.
enum class OutputWriter {
  kPng,         // PNG
  kNetpbm,      // P4 for a two-tone picture, P5 for a three-tone one
  kNetpbmGray,  // P5 for every picture
};

struct OutputFormat {
  // How an OUTPUT of the format ends, in any case (".png"); for the stream,
  // the whole OUTPUT ("-").
  std::string_view name;
  OutputWriter writer = OutputWriter::kPng;
  bool three_tones = true;  // false when it holds two-tone pictures only
  bool stream = false;      // images one after another on standard output
  bool operator==(const OutputFormat&) const = default;
};

// Every OUTPUT that inkpeek writes. The three-tone files among them are
// named in this order when a two-tone one is refused.
inline constexpr std::array<OutputFormat, 5> kOutputFormats = {{
    {".pbm", OutputWriter::kNetpbm, false, false},
    {".pgm", OutputWriter::kNetpbmGray, true, false},
    {".pnm", OutputWriter::kNetpbm, true, false},
    {".png", OutputWriter::kPng, true, false},
    {"-", OutputWriter::kNetpbm, true, true},
}};

// The format that `argument` names as an OUTPUT, or nullopt for a FILE.
std::optional<OutputFormat> OutputFormatOf(std::string_view argument);

// The file formats that hold three tones, as "A, B or C".
std::string ThreeToneFormatNames();

// `output` with "-" and `number` before its ending: "pics/a.png", 2 gives
// "pics/a-2.png".
// REQUIRES: OutputFormatOf(output) names a file format (not the stream).
std::string NumberedName(std::string_view output, size_t number);

}  // namespace psion
