// The editing of one typed reply line: printable characters are taken up to
// the line's limit, Backspace removes the last one, Esc the whole line, and
// every other key is ignored. Enter ends the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialogue/key_decoder.h"

namespace psion {

class LineEditor {
 public:
  static constexpr size_t kMaxCharacters = 126;

  // Applies `key` and appends to `echo` what the screen must show for it.
  // Returns true when the key ended the line.
  bool Apply(const Key& key, std::string& echo);

  // The characters typed so far, as UTF-8.
  std::string_view text() const { return text_; }
  size_t character_count() const { return character_count_; }

  void Clear();

 private:
  void EraseLast(std::string& echo);

  std::string text_;
  size_t character_count_ = 0;
};

}  // namespace psion
