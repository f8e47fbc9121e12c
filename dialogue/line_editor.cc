#include "dialogue/line_editor.h"

namespace psion {
namespace {

constexpr std::string_view kRubOut = "\b \b";

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool LineEditor::Apply(const Key& key, std::string& echo) {
  switch (key.kind) {
    case Key::Kind::kEnter:
      echo += "\r\n";
      return true;
    case Key::Kind::kText:
      if (character_count_ < kMaxCharacters) {
        text_ += key.text;
        ++character_count_;
        echo += key.text;
      }
      return false;
    case Key::Kind::kBackspace:
      if (character_count_ > 0) EraseLast(echo);
      return false;
    case Key::Kind::kEscape:
      while (character_count_ > 0) EraseLast(echo);
      return false;
    default:
      return false;
  }
}

void LineEditor::Clear() {
  text_.clear();
  character_count_ = 0;
}

void LineEditor::EraseLast(std::string& echo) {
  while (!text_.empty() && IsContinuation(text_.back())) text_.pop_back();
  text_.pop_back();
  --character_count_;
  echo += kRubOut;
}

}  // namespace psion
