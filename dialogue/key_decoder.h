// Turns the bytes a terminal sends into keys. Arrow and function keys come
// as escape sequences; a lone Esc is told from the start of one only by the
// pause after it, which the caller reports with Pause().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace psion {

struct Key {
  enum class Kind {
    kNone,       // nothing complete yet, or bytes that make no key
    kText,       // a printable character: ASCII 32..126 or one UTF-8 character
    kEnter,      // CR or LF (an LF right after a CR belongs to the same Enter)
    kBackspace,  // BS or DEL
    kEscape,     // a lone Esc
    kControl,    // any other control code, Ctrl-C (3) among them
    kSpecial,    // an arrow, function or other key sent as a sequence
  };

  Kind kind = Kind::kNone;
  uint8_t code = 0;       // the byte for one-byte keys, 0 for kSpecial
  std::string_view text;  // kText only: the character's bytes

  bool complete() const { return kind != Kind::kNone; }
};

class KeyDecoder {
 public:
  // Feeds one byte. The returned key's text stays valid until the next call.
  Key Feed(uint8_t byte);

  // Reports that no byte followed within the escape-sequence pause, or that
  // input has ended: a pending Esc becomes a key, a cut sequence is dropped.
  Key Pause();

  // True while a sequence or character is incomplete.
  bool pending() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi, kCsiLinux, kSs3, kUtf8 };

  Key FeedGround(uint8_t byte);
  Key FeedSequence(uint8_t byte);
  Key FeedUtf8(uint8_t byte);

  State state_ = State::kGround;
  bool after_cr_ = false;
  size_t sequence_length_ = 0;
  size_t utf8_needed_ = 0;
  std::string utf8_;
};

}  // namespace psion
