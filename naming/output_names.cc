#include "naming/output_names.h"

#include <cctype>
#include <vector>

namespace psion {
namespace {

bool EndsWithFolded(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<OutputFormat> OutputFormatOf(std::string_view argument) {
  for (const OutputFormat& format : kOutputFormats) {
    const bool named =
        format.stream ? argument == format.name : EndsWithFolded(argument, format.name);
    if (named) return format;
  }
  return std::nullopt;
}

std::string ThreeToneFormatNames() {
  std::vector<std::string_view> names;
  for (const OutputFormat& format : kOutputFormats) {
    if (!format.stream && format.three_tones) names.push_back(format.name);
  }
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += i + 1 == names.size() ? " or " : ", ";
    joined += names[i];
  }
  return joined;
}

std::string NumberedName(std::string_view output, size_t number) {
  // The ending is cut off as long as it is, whatever the format.
  const size_t cut = output.size() - OutputFormatOf(output)->name.size();
  return std::string(output.substr(0, cut)) + "-" + std::to_string(number) +
         std::string(output.substr(cut));
}

}  // namespace psion
