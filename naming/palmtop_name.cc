#include "naming/palmtop_name.h"

namespace psion {
namespace {

constexpr size_t kMaxName = 8;
constexpr size_t kMaxExtension = 3;
constexpr std::string_view kMarks = "!#$%&'()-@^_`{}~";

bool Allowed(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kMarks.find(c) != std::string_view::npos;
}

bool AllAllowed(std::string_view part) {
  for (const char c : part) {
    if (!Allowed(c)) return false;
  }
  return true;
}

// `part` as the palmtop takes it, at most `limit` characters.
std::string Mended(std::string_view part, size_t limit) {
  std::string mended;
  for (const char c : part) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xC0) continue;  // the rest of a UTF-8 character
    if (c >= 'a' && c <= 'z') {
      mended += static_cast<char>(c - 'a' + 'A');
    } else {
      mended += Allowed(c) ? c : '_';
    }
    if (mended.size() == limit) break;
  }
  return mended;
}

}  // namespace

bool PalmtopTakes(std::string_view file_name) {
  const size_t dot = file_name.find('.');
  const std::string_view name = file_name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : file_name.substr(dot + 1);
  return !name.empty() && name.size() <= kMaxName && extension.size() <= kMaxExtension &&
         AllAllowed(name) && AllAllowed(extension);
}

std::string PalmtopNameFor(std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  std::string name = Mended(file_name.substr(0, dot), kMaxName);
  if (name.empty()) name = "PICTURE";
  if (dot == std::string_view::npos) return name;
  return name + "." + Mended(file_name.substr(dot + 1), kMaxExtension);
}

std::string UntakenPalmtopName(std::string_view file_name,
                               const std::function<bool(const std::string&)>& taken) {
  std::string plain = PalmtopNameFor(file_name);
  if (!taken(plain)) return plain;
  const size_t dot = plain.find('.');
  const std::string name = plain.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : plain.substr(dot);
  for (int number = 1; number <= 9999999; ++number) {
    const std::string digits = std::to_string(number);
    std::string numbered = name.substr(0, kMaxName - digits.size()) + digits + extension;
    if (!taken(numbered)) return numbered;
  }
  return "";
}

}  // namespace psion
