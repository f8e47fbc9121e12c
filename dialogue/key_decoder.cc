#include "dialogue/key_decoder.h"

namespace psion {
namespace {

constexpr uint8_t kEsc = 0x1B;
// A sequence longer than this is no key of any terminal: give up on it.
constexpr size_t kMaxSequence = 32;

Key Simple(Key::Kind kind, uint8_t code) { return Key{kind, code, {}}; }

Key Special() { return Simple(Key::Kind::kSpecial, 0); }

// Number of continuation bytes after a UTF-8 lead byte, or -1 if `byte`
// cannot start a character.
int Utf8Continuations(uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return -1;
}

}  // namespace

Key KeyDecoder::Feed(uint8_t byte) {
  const bool after_cr = after_cr_;
  after_cr_ = false;
  switch (state_) {
    case State::kGround:
      if (byte == '\n' && after_cr) return Key{};
      return FeedGround(byte);
    case State::kUtf8:
      return FeedUtf8(byte);
    default:
      return FeedSequence(byte);
  }
}

Key KeyDecoder::Pause() {
  const State state = state_;
  state_ = State::kGround;
  return state == State::kEscape ? Simple(Key::Kind::kEscape, kEsc) : Key{};
}

Key KeyDecoder::FeedGround(uint8_t byte) {
  if (byte == '\r' || byte == '\n') {
    after_cr_ = byte == '\r';
    return Simple(Key::Kind::kEnter, byte);
  }
  if (byte == 0x08 || byte == 0x7F) return Simple(Key::Kind::kBackspace, byte);
  if (byte == kEsc) {
    state_ = State::kEscape;
    return Key{};
  }
  if (byte < 0x20) return Simple(Key::Kind::kControl, byte);
  if (byte < 0x80) {
    utf8_.assign(1, static_cast<char>(byte));
    return Key{Key::Kind::kText, byte, utf8_};
  }
  const int continuations = Utf8Continuations(byte);
  if (continuations < 0) return Key{};  // a stray byte makes no key
  utf8_.assign(1, static_cast<char>(byte));
  utf8_needed_ = static_cast<size_t>(continuations);
  state_ = State::kUtf8;
  return Key{};
}

Key KeyDecoder::FeedUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    // The character was cut short: drop it and take the byte afresh.
    state_ = State::kGround;
    return FeedGround(byte);
  }
  utf8_.push_back(static_cast<char>(byte));
  if (--utf8_needed_ > 0) return Key{};
  state_ = State::kGround;
  return Key{Key::Kind::kText, 0, utf8_};
}

Key KeyDecoder::FeedSequence(uint8_t byte) {
  if (state_ == State::kEscape) {
    sequence_length_ = 0;
    if (byte == '[') {
      state_ = State::kCsi;
      return Key{};
    }
    if (byte == 'O') {
      state_ = State::kSs3;
      return Key{};
    }
    if (byte == kEsc) return Simple(Key::Kind::kEscape, kEsc);  // the second may start a sequence
    state_ = State::kGround;
    return Special();  // Alt with a key
  }
  if (byte < 0x20) {  // Esc among them
    // A control code cannot be part of a sequence: the sequence was cut.
    state_ = State::kGround;
    return FeedGround(byte);
  }
  if (state_ == State::kSs3 || state_ == State::kCsiLinux) {
    state_ = State::kGround;
    return Special();
  }
  // CSI: parameter and intermediate bytes, then one final byte.
  if (byte == '[' && sequence_length_ == 0) {
    state_ = State::kCsiLinux;  // the Linux console's F1..F5: ESC [ [ A
    return Key{};
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    return Special();
  }
  if (++sequence_length_ > kMaxSequence) state_ = State::kGround;
  return Key{};
}

}  // namespace psion
