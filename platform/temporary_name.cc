#include "platform/temporary_name.h"

#include "platform/folder_separators.h"

namespace psion {

std::string TemporaryName(std::string_view path, int number) {
  std::string ending = ".";
  ending += std::to_string(number);
  ending += ".tmp";
  const size_t slash = path.find_last_of(FolderSeparators());
  const size_t file_at = slash == std::string_view::npos ? 0 : slash + 1;
  size_t keep = path.size() - file_at;
  if (keep + ending.size() > kMaxFileNameBytes) {
    keep = kMaxFileNameBytes - ending.size();
    // Not inside a character: its continuation bytes are 10xxxxxx.
    while (keep > 0 && (static_cast<unsigned char>(path[file_at + keep]) & 0xC0) == 0x80) --keep;
  }
  std::string name(path.substr(0, file_at + keep));
  name += ending;
  return name;
}

}  // namespace psion
