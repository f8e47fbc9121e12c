// Raw terminal bytes through the key decoder and the line editor. A byte
// 0xFF (which no terminal sends) stands for the pause after a key. The
// screen, replayed from the echo, must show exactly the edited line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogue/key_decoder.h"
#include "dialogue/line_editor.h"

namespace {

// Applies echo bytes to a one-line screen: text, "\b \b" rub-outs, CR LF.
void Replay(std::string_view echo, std::string& screen, bool& ended) {
  for (size_t i = 0; i < echo.size(); ++i) {
    if (echo.compare(i, 3, "\b \b") == 0) {
      while (!screen.empty() && (static_cast<unsigned char>(screen.back()) & 0xC0) == 0x80) {
        screen.pop_back();
      }
      if (screen.empty()) std::abort();  // rubbed out more than was shown
      screen.pop_back();
      i += 2;
    } else if (echo.compare(i, 2, "\r\n") == 0) {
      ended = true;
      ++i;
    } else if (static_cast<unsigned char>(echo[i]) < 0x20) {
      std::abort();  // a control code would act on the terminal
    } else {
      screen.push_back(echo[i]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  psion::KeyDecoder decoder;
  psion::LineEditor editor;
  std::string screen;
  for (size_t i = 0; i < size; ++i) {
    const psion::Key key = data[i] == 0xFF ? decoder.Pause() : decoder.Feed(data[i]);
    if (!key.complete()) continue;
    if (key.kind == psion::Key::Kind::kText && (key.text.empty() || key.text.size() > 4)) {
      std::abort();
    }
    std::string echo;
    const bool done = editor.Apply(key, echo);
    bool ended = false;
    Replay(echo, screen, ended);
    if (ended != done) std::abort();
    if (screen != editor.text()) std::abort();
    if (editor.character_count() > psion::LineEditor::kMaxCharacters) std::abort();
    if (done) {
      editor.Clear();
      screen.clear();
    }
  }
  return 0;
}
