// The dialogue with the user, the same in both tools: messages, number
// prompts, the single-key prompt, the help screen and the closing prompt.
// Every operation first looks for a break; on one it writes "^C", drops the
// waiting keys and returns Status::Break(), which ends the run. So it does
// too when a break ends a wait inside the terminal.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "dialogue/key_decoder.h"
#include "dialogue/line_editor.h"
#include "platform/terminal.h"

namespace psion {

// The five-character markers that begin every message.
inline constexpr std::string_view kReport = " --- ";
inline constexpr std::string_view kQuestion = " >>> ";
inline constexpr std::string_view kError = " ### ";
inline constexpr std::string_view kContinuation = "     ";

// How long a pause after Esc makes it a key of its own rather than the
// start of an arrow or function key's sequence.
inline constexpr int kEscapePauseMs = 40;

class Console {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  // Writes `text` and leaves the line open.
  Status Write(std::string_view text);
  // Writes the pieces one after another, then ends the line with CR LF.
  Status WriteLine(std::initializer_list<std::string_view> pieces);
  // Writes several such lines at once.
  Status WriteLines(std::initializer_list<std::initializer_list<std::string_view>> lines);

  // Writes `prompt`, then reads whole numbers from typed lines until one
  // holds a reply, and returns it in `value`. A reply that is no whole
  // number fails with kInvalidNumber. Failures name `where`, the caller.
  Status PromptNumber(std::string_view prompt, int32_t& value, Where where = Where::Here());

  // Drops waiting keys, writes `prompt`, reads one key and echoes it
  // upper-cased on the prompt's line. `key` is the key's character, a to z
  // upper-cased, and 0 for an arrow or function key. From a script, the
  // rest of the key's line goes with it.
  Status PromptKey(std::string_view prompt, char& key, Where where = Where::Here());

  // Writes each help line behind the continuation marker, then finishes as
  // FinishAndWait does.
  Status ShowHelp(std::span<const std::string_view> lines);

  // Writes the closing prompt and waits until a key is waiting, without
  // taking it: it stays for whatever runs next, but for the terminal's
  // end-of-file key (Terminal::WaitForInput). Returns Status::Finished()
  // when the run has thus ended in order; never Ok.
  Status FinishAndWait();

  // Writes "^C" and drops the waiting keys, once in a run: for a break that
  // ended the run elsewhere (inside a file's wait), and at each operation
  // after a break. Returns Status::Break().
  Status ShowBreak();

 private:
  Status CheckBreak();
  Status ReadKey(Key& key);
  Status ReadLine(std::string& line);
  // Takes the rest of a script's answer line after a single key.
  Status SkipLineEnd();

  Terminal& terminal_;
  KeyDecoder decoder_;
  LineEditor editor_;
  bool break_shown_ = false;
  std::string text_;  // the lines WriteLines writes
};

// Decimal text of a number, for message pieces.
std::string Decimal(int64_t value);

}  // namespace psion
