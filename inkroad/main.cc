// inkroad: takes pictures the whole road to PIC files for the Psion Series 3.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "inkroad/run.h"
#include "platform/command_line.h"
#include "platform/road_streams.h"
#include "platform/signal_cleanup.h"
#include "platform/standard_output.h"

namespace {

// Writes `text` whole and at once, so that the two streams keep their order
// at a terminal; a closed pipe or a full disk there fails the message alone,
// never the run (and nothing more goes to that stream).
void WriteNow(psion::StandardOutput& stream, std::string_view text) {
  stream.sputn(text.data(), static_cast<std::streamsize>(text.size()));
  stream.pubsync();
}

// Draws `pic` with inkpeek, which is beside inkroad or on PATH.
psion::Status ShowWithInkpeek(const std::string& pic) {
  const std::string name = pic.starts_with("-") ? "./" + pic : pic;
  const int status = psion::RunProgramBeside("inkpeek", {"--show", name});
  if (status == 0) return psion::Status::Ok();
  return psion::Status::Refused(status < 0 ? "inkpeek is not beside inkroad nor on PATH"
                                           : "inkpeek ended with status " + std::to_string(status));
}

}  // namespace

int main(int argc, char** argv) {
  psion::RemoveTemporariesOnSignals();
  psion::LetFailedCallsReturn();
  const std::vector<std::string> words = psion::CommandLineArguments(argc, argv);
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  psion::StandardOutput out(psion::StandardStream::kOutput);
  psion::StandardOutput err(psion::StandardStream::kError);
  psion::RoadIo io;
  io.out = [&out](std::string_view text) { WriteNow(out, text); };
  io.err = [&err](std::string_view text) { WriteNow(err, text); };
  io.pic_out = [&out](std::span<const uint8_t> pic) {
    out.sputn(reinterpret_cast<const char*>(pic.data()), static_cast<std::streamsize>(pic.size()));
    return out.Close();
  };
  io.out_is_terminal = psion::StandardOutputIsTerminal();
  io.err_is_terminal = psion::StandardErrorIsTerminal();
  io.processors = std::thread::hardware_concurrency();
  if (psion::CanShowPictures()) io.show = ShowWithInkpeek;
  // The road runs on a worker: this thread is left to take the signals.
  int status = 0;
  std::thread road = psion::StartWorker([&] { status = psion::RunInkroad(arguments, io); });
  road.join();
  return status;
}
