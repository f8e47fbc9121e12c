#include "naming/names.h"

namespace psion {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

SplitName SplitPath(std::string_view path, std::string_view separators) {
  const size_t slash = path.find_last_of(separators);
  if (slash == std::string_view::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool HasPicExtension(std::string_view path, std::string_view separators) {
  const std::string file = UpperCase(SplitPath(path, separators).file);
  const size_t dot = file.find('.');
  return dot != std::string::npos && file.size() == dot + 4 && file.compare(dot, 4, ".PIC") == 0;
}

DerivedName DeriveName(std::string_view path, std::string_view extension,
                       std::string_view separators) {
  const SplitName split = SplitPath(path, separators);
  const std::string file =
      UpperCase(split.file.substr(0, split.file.find('.'))) + std::string(extension);
  return {UpperCase(split.folder) + file, std::string(split.folder) + file};
}

std::string DeriveLongName(std::string_view path, std::string_view extension,
                           std::string_view separators) {
  const SplitName split = SplitPath(path, separators);
  const size_t dot = split.file.rfind('.');
  const std::string_view stem =
      dot == std::string_view::npos || dot == 0 ? split.file : split.file.substr(0, dot);
  return std::string(split.folder) + std::string(stem) + std::string(extension);
}

}  // namespace psion
