#include "dialogue/console.h"

#include <optional>

#include "dialogue/number_reply.h"

namespace psion {

std::string Decimal(int64_t value) { return std::to_string(value); }

Status Console::CheckBreak() {
  if (!terminal_.BreakRequested()) return Status::Ok();
  return ShowBreak();
}

Status Console::ShowBreak() {
  if (break_shown_) return Status::Break();
  break_shown_ = true;
  // The break outranks whatever failed writing: the run ends with it.
  [[maybe_unused]] Status written = terminal_.Write("^C\r\n");
  [[maybe_unused]] Status discarded = terminal_.DiscardInput();
  return Status::Break();
}

Status Console::Write(std::string_view text) {
  PSION_TRY(CheckBreak());
  const Status written = terminal_.Write(text);
  // A break that ends a write waiting for the screen.
  return written.is_break() ? ShowBreak() : written;
}

Status Console::WriteLine(std::initializer_list<std::string_view> pieces) {
  return WriteLines({pieces});
}

Status Console::WriteLines(std::initializer_list<std::initializer_list<std::string_view>> lines) {
  // The text is made in a buffer that stays from line to line: a run that
  // reports thousands of bitmaps allocates nothing for each.
  text_.clear();
  for (const auto& pieces : lines) {
    for (const std::string_view piece : pieces) text_ += piece;
    text_ += "\r\n";
  }
  return Write(text_);
}

Status Console::ReadKey(Key& key) {
  for (;;) {
    PSION_TRY(CheckBreak());
    bool more = true;
    if (decoder_.pending()) {
      const Status waited = terminal_.InputWithin(kEscapePauseMs, more);
      if (waited.is_break()) return CheckBreak();
      PSION_TRY(waited);
    }
    if (!more) {
      key = decoder_.Pause();
      if (key.complete()) return Status::Ok();
      continue;
    }
    uint8_t byte = 0;
    const Status read = terminal_.ReadByte(byte);
    if (read.is_break()) return CheckBreak();
    if (!read.ok()) {
      // At the end of input a lone Esc still counts; the next read fails.
      key = decoder_.Pause();
      return key.complete() ? Status::Ok() : read;
    }
    key = decoder_.Feed(byte);
    if (key.complete()) return Status::Ok();
  }
}

Status Console::ReadLine(std::string& line) {
  editor_.Clear();
  for (;;) {
    Key key;
    const Status read = ReadKey(key);
    // A last line that the end of input cuts off is ended as Enter would;
    // the next read then meets the end.
    if (read.number() == ErrorNumber::kReadPastEnd && editor_.character_count() > 0) {
      key = Key{Key::Kind::kEnter, '\r', {}};
    } else {
      PSION_TRY(read);
    }
    std::string echo;
    const bool done = editor_.Apply(key, echo);
    if (!echo.empty()) PSION_TRY(Write(echo));
    if (done) break;
  }
  line.assign(editor_.text());
  return Status::Ok();
}

Status Console::PromptNumber(std::string_view prompt, int32_t& value, Where where) {
  PSION_TRY(Write(prompt).At(where));
  std::string line;
  std::optional<std::string_view> reply;
  while (!reply) {
    PSION_TRY(ReadLine(line).At(where));
    reply = ReplyToken(line);
  }
  const std::optional<int32_t> number = ParseNumberReply(*reply);
  if (!number) return Status::Error(ErrorNumber::kInvalidNumber, where);
  value = *number;
  return Status::Ok();
}

Status Console::PromptKey(std::string_view prompt, char& key, Where where) {
  PSION_TRY(CheckBreak());
  PSION_TRY(terminal_.DiscardInput().At(where));
  PSION_TRY(Write(prompt).At(where));
  Key typed;
  PSION_TRY(ReadKey(typed).At(where));
  if (!terminal_.Interactive() && typed.kind != Key::Kind::kEnter) {
    PSION_TRY(SkipLineEnd().At(where));
  }
  key = typed.kind == Key::Kind::kSpecial ? '\0' : static_cast<char>(typed.code);
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
  // Control keys are not echoed: on a terminal they would act, not show.
  std::string echo;
  if (typed.kind == Key::Kind::kText) echo = key != '\0' ? std::string(1, key) : typed.text;
  echo += "\r\n";
  return Write(echo).At(where);
}

Status Console::SkipLineEnd() {
  Key key;
  while (key.kind != Key::Kind::kEnter) {
    const Status read = ReadKey(key);
    // A script may end right after its last key.
    if (read.number() == ErrorNumber::kReadPastEnd) return Status::Ok();
    PSION_TRY(read);
  }
  return Status::Ok();
}

Status Console::ShowHelp(std::span<const std::string_view> lines) {
  for (const std::string_view line : lines) PSION_TRY(WriteLine({kContinuation, line}));
  return FinishAndWait();
}

Status Console::FinishAndWait() {
  PSION_TRY(WriteLine({kQuestion, "Press any key to finish."}));
  const Status waited = terminal_.WaitForInput();
  if (waited.is_break()) return CheckBreak();
  PSION_TRY(waited);
  return Status::Finished();
}

}  // namespace psion
