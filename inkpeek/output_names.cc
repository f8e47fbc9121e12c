#include "inkpeek/output_names.h"

#include <cctype>

namespace psion {
namespace {

constexpr size_t kExtensionLength = 4;  // ".png" and the rest

bool EndsWithFolded(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<OutputKind> OutputKindOf(std::string_view argument) {
  if (argument == "-") return OutputKind::kStream;
  if (EndsWithFolded(argument, ".png")) return OutputKind::kPng;
  if (EndsWithFolded(argument, ".pbm")) return OutputKind::kPbm;
  if (EndsWithFolded(argument, ".pgm")) return OutputKind::kPgm;
  if (EndsWithFolded(argument, ".pnm")) return OutputKind::kPnm;
  return std::nullopt;
}

std::string NumberedName(std::string_view output, size_t number) {
  const size_t cut = output.size() - kExtensionLength;
  return std::string(output.substr(0, cut)) + "-" + std::to_string(number) +
         std::string(output.substr(cut));
}

}  // namespace psion
