// An in-memory terminal. Input arrives in batches: the first is waiting
// from the start, each later one is "typed" when the tool has taken all
// before it and waits again, so tests can tell keys typed ahead from keys
// typed in answer to a prompt.
#pragma once

#include <deque>
#include <string>

#include "platform/terminal.h"

namespace psion {

class FakeTerminal final : public Terminal {
 public:
  explicit FakeTerminal(std::deque<std::string> batches = {}) : batches_(std::move(batches)) {}

  Status Write(std::string_view bytes) override;
  Status ReadByte(uint8_t& byte) override;
  Status InputWithin(int milliseconds, bool& ready) override;
  Status WaitForInput() override;
  Status DiscardInput() override;
  bool BreakRequested() override { return break_requested; }
  bool Interactive() const override { return interactive; }

  // Bytes not taken yet, in the batch now waiting and the ones after it.
  std::string Unread() const;

  std::string output;
  bool break_requested = false;
  bool interactive = true;

 private:
  // Moves on to the next batch when the waiting one is used up.
  bool Arrive();

  std::deque<std::string> batches_;
};

}  // namespace psion
