/*
 * Plays scripted key batches to a tool and collects its output; a used-up batch stays in front
 * until ReadByte or WaitForInput calls Arrive, so later keys count as not yet typed.
 */
#include "tests/fake_terminal.h"

namespace psion {

Status FakeTerminal::Write(std::string_view bytes) {
  output += bytes;
  return Status::Ok();
}

bool FakeTerminal::Arrive() {
  while (!batches_.empty() && batches_.front().empty()) batches_.pop_front();
  return !batches_.empty();
}

Status FakeTerminal::ReadByte(uint8_t& byte) {
  // A break comes before waiting keys, which stay unread.
  if (break_requested) return Status::Break();
  if (!Arrive()) return Status::Error(ErrorNumber::kReadPastEnd);
  byte = static_cast<uint8_t>(batches_.front()[0]);
  batches_.front().erase(0, 1);
  return Status::Ok();
}

// Doesn't call Arrive: with "2" taken and "n" in the next batch, `ready` is false.
Status FakeTerminal::InputWithin(int, bool& ready) {
  ready = !batches_.empty() && !batches_.front().empty();
  return Status::Ok();
}

Status FakeTerminal::WaitForInput() {
  if (break_requested) return Status::Break();
  // With no batch left the wait still succeeds; the next ReadByte reports the end.
  Arrive();
  return Status::Ok();
}

Status FakeTerminal::DiscardInput() {
  // As on the real console, a script's answers are never discarded.
  if (interactive && !batches_.empty()) batches_.front().clear();
  return Status::Ok();
}

std::string FakeTerminal::Unread() const {
  std::string rest;
  for (const std::string& batch : batches_) rest += batch;
  return rest;
}

}  // namespace psion
