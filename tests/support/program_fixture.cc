#include "tests/support/program_fixture.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "tests/support/pic_fixture.h"

namespace psion::testing {
namespace {

// By resize and copy: MinGW's GCC 12 takes a vector's insert of a few
// bytes for an overflow (its -Wstringop-overflow), wrongly.
void Append(std::vector<uint8_t>& file, std::span<const uint8_t> bytes) {
  const size_t at = file.size();
  file.resize(at + bytes.size());
  if (!bytes.empty()) std::memcpy(file.data() + at, bytes.data(), bytes.size());
}

void Append(std::vector<uint8_t>& file, std::string_view text) {
  Append(file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void Append16(std::vector<uint8_t>& file, uint16_t value) {
  file.resize(file.size() + 2);
  Put16(file, file.size() - 2, value);
}

}  // namespace

std::vector<uint8_t> OpaInfo(std::string_view name) {
  std::vector<uint8_t> info(36, 0);
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 14), info.begin());
  constexpr std::string_view kPath = "\\APP\\";
  std::copy(kPath.begin(), kPath.end(), info.begin() + 14);
  Put16(info, 34, 2);
  return info;
}

ProgramFixture BuildOplObject(const std::vector<std::vector<uint8_t>>& embedded,
                              std::string_view source_name) {
  ProgramFixture fixture;
  std::vector<uint8_t>& file = fixture.bytes;
  Append(file, std::string_view("OPLObjectFile**\0", 16));
  Append16(file, 1);  // the format version
  Append16(file, 0);  // the second header's offset, once known
  file.push_back(static_cast<uint8_t>(source_name.size()));
  Append(file, source_name);
  for (const std::vector<uint8_t>& one : embedded) {
    Append16(file, static_cast<uint16_t>(one.size()));
    fixture.file_at.push_back(file.size());
    Append(file, one);
  }
  Put16(file, kSecondHeaderField, static_cast<uint16_t>(file.size()));
  const size_t second = file.size();
  file.resize(second + 12);
  Put16(file, second + 4, 0x111F);  // the translator's version, a Series 3a's
  Put16(file, second + 6, 0x111F);  // the runtime it needs
  Put32(file, second + 8, static_cast<uint32_t>(second + 12));
  Append(file, std::string_view("\x04MAIN\x00\x00\x00\x00\x00\x00", 11));  // the procedure table
  Put32(file, second, static_cast<uint32_t>(file.size()));
  return fixture;
}

ProgramFixture BuildProgramImage(const std::vector<std::vector<uint8_t>>& included) {
  ProgramFixture fixture;
  std::vector<uint8_t>& file = fixture.bytes;
  file.assign(64, 0);
  std::memcpy(file.data(), "ImageFileType**", 16);
  Put16(file, 16, 0x200F);
  Put16(file, 38, 128);  // the priority
  for (size_t i = 0; i < included.size(); ++i) {
    Put16(file, IncludedFieldAt(i), static_cast<uint16_t>(file.size()));
    Put16(file, IncludedFieldAt(i) + 2, static_cast<uint16_t>(included[i].size()));
    fixture.file_at.push_back(file.size());
    Append(file, included[i]);
  }
  Put16(file, 18, static_cast<uint16_t>(file.size()));  // the executable's start
  Append(file, std::string_view("MZ\x20\x00\x01\x00\x00\x00", 8));
  return fixture;
}

}  // namespace psion::testing
