// Series 3 program files for the reader's tests, built from the published
// layout around a PIC fixture: an OPL object file (a module, or an
// application with embedded files) and a program image (IMG or APP) with
// included files. Each field can then be spoilt by hand.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace psion::testing {

struct ProgramFixture {
  std::vector<uint8_t> bytes;
  // Where each embedded or included file's first byte lies.
  std::vector<size_t> file_at;
};

// The 36-byte OPA information file: name, path, type.
std::vector<uint8_t> OpaInfo(std::string_view name);

// "OPLObjectFile**", the source file's name, `embedded` each after its
// length word, the 12-byte second header and a small procedure table.
// No embedded file makes a module.
ProgramFixture BuildOplObject(const std::vector<std::vector<uint8_t>>& embedded,
                              std::string_view source_name = "M:\\OPL\\GAME.OPL");

// Where the second header's offset stands in an OPL object file.
inline constexpr size_t kSecondHeaderField = 18;

// "ImageFileType**", the 64-byte header with `included` (at most 4) in its
// table, the files after it and then a small executable.
ProgramFixture BuildProgramImage(const std::vector<std::vector<uint8_t>>& included);

// Where included file `index`'s (from 0) offset and length stand.
inline size_t IncludedFieldAt(size_t index) { return 40 + 4 * index; }

}  // namespace psion::testing
