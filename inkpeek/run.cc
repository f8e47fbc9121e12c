#include "inkpeek/run.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/netpbm_writer.h"
#include "codecs/png_encoder.h"
#include "format/byte_window.h"
#include "format/listing.h"
#include "format/picture_rows.h"
#include "inkpeek/arguments.h"
#include "inkpeek/drawing_shelf.h"
#include "inkpeek/help_text.h"
#include "inkpeek/pic_source.h"
#include "inkpeek/program_file.h"
#include "inkpeek/replacing_sink.h"
#include "inkpeek/show.h"
#include "platform/error_text.h"

#ifndef INKPEEK_VERSION
#define INKPEEK_VERSION "0"
#endif

namespace psion {
namespace {

struct CheckedFile {
  std::string name;
  PicSource input;
  // Where a program file's PIC lies, read through `window`.
  EmbeddedPic within;
  std::optional<ByteWindow> window;
  PicCheck check;
  Pairing pairing;

  ByteSource& Pic() { return window ? static_cast<ByteSource&>(*window) : input; }
};

constexpr std::string_view kStandardOutput = "standard output";

void Say(RunIo& io, std::string_view name, std::string_view message) {
  // One write a message: standard error is unbuffered.
  io.err << "inkpeek: " + std::string(name) + ": " + std::string(message) + "\n";
}

// Opens one file, finds the PIC in a program file, checks its layout and
// pairs its bitmaps; the data is still to be checked. Returns kNotDone,
// having said why, when it is no PIC file, holds none or cannot be read,
// kFaults when it is a program file that ends or breaks before its PIC,
// else kSound.
int Examine(const std::string& name, PairingMode mode, RunIo& io, CheckedFile& file) {
  file.name = name;
  FileKind kind = FileKind::kOther;
  const Status opened = file.input.Open(name, kind);
  if (!opened.ok()) {
    Say(io, name, ErrorText(opened));
    return kNotDone;
  }
  if (kind != FileKind::kRegular) {
    // A FIFO or a device could hold the run up or never end, and a pipe
    // cannot be read at random: a PIC file is read from a file.
    Say(io, name, kind == FileKind::kFolder ? "is a folder" : "not a regular file");
    return kNotDone;
  }
  std::string why;
  if (const int located = LocatePicWithin(file.input, file.within, why); located != kSound) {
    Say(io, name, why);
    return located;
  }
  if (file.within.kind != ContainerKind::kNone) {
    file.window.emplace(file.input, file.within.at, file.within.InFile());
  }
  file.check = CheckPicLayout(file.Pic());
  if (file.check.read_failed) {
    Say(io, name, "read error");
    return kNotDone;
  }
  if (!file.check.IsPic()) {
    Say(io, name, "not a PIC file");
    return kNotDone;
  }
  std::vector<BitmapSize> sizes;
  sizes.reserve(file.check.bitmaps.size());
  for (const BitmapCheck& b : file.check.bitmaps) {
    sizes.push_back({b.descriptor.width, b.descriptor.height});
  }
  file.pairing = PairBitmaps(sizes, mode);
  return kSound;
}

// The status of a file wholly checked.
int CheckedStatus(const CheckedFile& file) { return file.check.Sound() ? kSound : kFaults; }

void ReportFindings(const CheckedFile& file, RunIo& io) {
  // Whole messages gather in a block, written when full: a file may have a
  // note for each of 65535 bitmaps, and standard error is unbuffered.
  constexpr size_t kBlockBytes = size_t{64} * 1024;
  std::string block;
  ForEachFinding(file.check, [&](const Finding& finding) {
    block += "inkpeek: " + file.name + ": " + finding.text + "\n";
    if (block.size() < kBlockBytes) return;
    io.err << block;
    block.clear();
  });
  if (!block.empty()) io.err << block;
}

// Says why --pairs all refused; returns kNotDone.
int RefusePairing(const CheckedFile& file, RunIo& io) {
  Say(io, file.name, PairingRefusalText(file.pairing));
  return kNotDone;
}

enum class Streamed { kDone, kReadFailed, kSinkFailed };

// Streams one picture's rows from the file into `sink`.
Streamed StreamPicture(CheckedFile& file, const Picture& picture, PictureSink& sink) {
  const BitmapCheck* gray = picture.gray ? &file.check.bitmaps[*picture.gray] : nullptr;
  PictureRows rows(file.Pic(), file.check.bitmaps[picture.black], gray);
  std::vector<uint8_t> pixels(rows.width());
  if (!sink.Begin(rows.width(), rows.height(), rows.three_tones())) return Streamed::kSinkFailed;
  for (size_t y = 0; y < rows.height();) {
    // Straight into the sink's room, as many rows as it and the file's
    // block hold, where it has room; else a row at a time.
    const std::span<uint8_t> room = sink.RowRoom(rows.width(), rows.height() - y);
    const size_t taken = room.empty() ? (rows.Next(pixels) ? 1 : 0) : rows.NextRows(room);
    if (taken == 0) return Streamed::kReadFailed;
    if (!sink.Row(room.empty() ? std::span(pixels) : room.first(taken * rows.width()))) {
      return Streamed::kSinkFailed;
    }
    y += taken;
  }
  // The data has passed whole: its check needs no second reading.
  file.check.bitmaps[picture.black].data_crc = rows.black_crc();
  if (picture.gray) file.check.bitmaps[*picture.gray].data_crc = rows.gray_crc();
  return sink.End() ? Streamed::kDone : Streamed::kSinkFailed;
}

// Says what failed, the file's reading or the sink named `sink_name`.
void SayFailure(Streamed streamed, const CheckedFile& file, std::string_view sink_name,
                std::string_view sink_error, RunIo& io) {
  if (streamed == Streamed::kReadFailed) Say(io, file.name, "read error");
  if (streamed == Streamed::kSinkFailed) Say(io, sink_name, sink_error);
  if (streamed == Streamed::kSinkFailed && sink_name == kStandardOutput) {
    io.out_failure_said = true;
  }
}

// Says that standard output cannot be written; returns kNotDone.
int DrawingNotWritten(const CheckedFile& file, RunIo& io) {
  SayFailure(Streamed::kSinkFailed, file, kStandardOutput, "standard output cannot be written", io);
  return kNotDone;
}

// Draws the pictures, small ones side by side: each drawing is made in
// memory (no more than the cells it shows) and then set on the shelf.
int ShowPictures(CheckedFile& file, const Options& options, RunIo& io) {
  const ShowSettings settings = ShowSettingsFor(io.terminal, options.width);
  if (const std::string why = DrawingFallback(); !why.empty() && !io.fallback_said) {
    io.err << "inkpeek: warning: " << why << "\n";
    io.fallback_said = true;
  }
  DrawingShelf shelf(file.name, settings.columns, io.out);
  size_t drawn = 0;
  size_t left_out = 0;
  for (size_t i = 0; i < file.pairing.pictures.size(); ++i) {
    const Picture& picture = file.pairing.pictures[i];
    if (!Drawable(file.check, picture)) continue;
    if (drawn == kMostPicturesDrawn) {
      ++left_out;
      continue;
    }
    std::ostringstream text;
    std::unique_ptr<Drawing> drawing = MakeDrawing(settings, text);
    const Streamed streamed = StreamPicture(file, picture, *drawing);
    if (streamed != Streamed::kDone) {
      if (!shelf.Finish()) return DrawingNotWritten(file, io);
      SayFailure(streamed, file, kStandardOutput, drawing->error(), io);
      return kNotDone;
    }
    if (!shelf.Add(i + 1, std::move(text).str(), drawing->Cells(), drawing->InCells())) {
      return DrawingNotWritten(file, io);
    }
    ++drawn;
  }
  if (!shelf.Finish()) return DrawingNotWritten(file, io);
  if (left_out > 0) io.out << file.name << ": " << LeftOutText(left_out) << "\n";
  return kSound;
}

// Checks the file's data while its listing goes out, each bitmap's line as
// soon as it is settled. Returns false, having said so, when a read fails.
bool ListAsChecked(CheckedFile& file, RunIo& io) {
  // Lines go out at least this often, counted in data read, so that a file
  // whose data takes long to read is seen to be listed.
  constexpr uint64_t kFlushBytes = uint64_t{256} << 20;
  ListingWriter listing = file.window ? ListingWriter(io.out, file.name, file.check, file.within)
                                      : ListingWriter(io.out, file.name, file.check);
  uint64_t flushed_at = 0;
  CheckPicData(file.Pic(), file.check, [&](size_t settled, uint64_t read) {
    listing.Bitmaps(settled);
    if (read - flushed_at < kFlushBytes) return;
    listing.Flush();
    io.out.flush();
    flushed_at = read;
  });
  if (file.check.read_failed) {
    listing.Flush();  // what was listed is so
    Say(io, file.name, "read error");
    return false;
  }
  listing.Finish(file.pairing);
  return true;
}

// Closes the file read, whose close may report a fault of its reading
// (EIO): that ends the job as a failed read does, having said why.
int CloseInput(CheckedFile& file, int status, RunIo& io) {
  const Status closed = file.input.Close();
  if (closed.ok()) return status;
  Say(io, file.name, ErrorText(closed));
  return kNotDone;
}

int ListOpened(const std::string& name, const Options& options, RunIo& io, CheckedFile& file) {
  if (const int examined = Examine(name, options.pairing, io, file); examined != kSound) {
    return examined;
  }
  if (!ListAsChecked(file, io)) return kNotDone;
  int status = CheckedStatus(file);
  ReportFindings(file, io);
  if (file.pairing.refused) return RefusePairing(file, io);
  if (options.show) status = std::max(status, ShowPictures(file, options, io));
  return status;
}

int ListFile(const std::string& name, const Options& options, RunIo& io) {
  CheckedFile file;
  const int status = ListOpened(name, options, io, file);
  return CloseInput(file, status, io);
}

int ListFiles(const Options& options, RunIo& io) {
  int status = kSound;
  for (size_t i = 0; i < options.files.size(); ++i) {
    if (i > 0) io.out << "\n";
    status = std::max(status, ListFile(options.files[i], options, io));
  }
  return status;
}

// ---- Writing -------------------------------------------------------------

std::string OutputName(const Options& options, size_t number, size_t count) {
  return count == 1 ? *options.output : NumberedName(*options.output, number);
}

struct Refusal {
  std::string name;  // of the file the message is about
  std::string why;
};

// Why the job must be refused before anything is written: no picture, a
// kind the output cannot hold, or an output that is the input.
std::optional<Refusal> RefusalOf(const CheckedFile& file, const Options& options) {
  const std::vector<Picture>& pictures = file.pairing.pictures;
  if (pictures.empty()) return Refusal{file.name, "holds no picture; nothing written"};
  const bool three = std::any_of(pictures.begin(), pictures.end(),
                                 [](const Picture& p) { return p.ThreeTones(); });
  if (!options.output_format.three_tones && three) {
    return Refusal{*options.output, "a three-tone picture needs " + ThreeToneFormatNames()};
  }
  if (options.output_format.stream) return std::nullopt;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::string name = OutputName(options, i + 1, pictures.size());
    bool same = false;
    const Status told = file.input.system_file().IsSameFileAs(name, same, Where::Here());
    if (!told.ok()) {
      return Refusal{
          name, "cannot be told apart from the input (" + ErrorText(told) + "); nothing written"};
    }
    if (same) return Refusal{name, "is the input; nothing written"};
  }
  return std::nullopt;
}

std::unique_ptr<PictureSink> MakeWriter(OutputWriter writer, ByteSink& out, PngMemory& memory) {
  switch (writer) {
    case OutputWriter::kPng:
      return MakePngEncoder(out, memory);
    case OutputWriter::kNetpbm:
      return std::make_unique<NetpbmWriter>(out, false);
    case OutputWriter::kNetpbmGray:
      return std::make_unique<NetpbmWriter>(out, true);
  }
  return nullptr;
}

bool WriteOneFile(CheckedFile& file, const Picture& picture, const std::string& name,
                  const Options& options, PngMemory& memory, RunIo& io) {
  ReplacingSink output;
  std::string error;
  if (!output.Create(name, error)) {
    Say(io, name, error);
    return false;
  }
  const std::unique_ptr<PictureSink> writer =
      MakeWriter(options.output_format.writer, output, memory);
  const Streamed streamed = StreamPicture(file, picture, *writer);
  if (streamed != Streamed::kDone) {
    // The temporary file goes with `output`; the final name is untouched.
    const std::string why = output.WriteError();
    SayFailure(streamed, file, name, why.empty() ? writer->error() : why, io);
    return false;
  }
  if (!output.Commit(error)) {
    Say(io, name, error);
    return false;
  }
  io.out << name << ": " << PictureBitmaps(picture) << "\n";
  return true;
}

// Says that a picture was left out.
void SaySkipped(const CheckedFile& file, size_t index, RunIo& io) {
  Say(io, file.name,
      "picture " + std::to_string(index + 1) + " not written: its data is not all in the file");
}

struct Tally {
  size_t written = 0;
  std::vector<size_t> skipped;  // pictures that cannot be drawn

  // When no picture could be written at all, the job is not done.
  int Status() const { return written == 0 ? kNotDone : skipped.empty() ? kSound : kFaults; }
};

// Each write below leaves out the pictures that cannot be drawn, counting
// both in `tally`; returns false, having said why, when one fails.
bool WriteFiles(CheckedFile& file, const Options& options, RunIo& io, Tally& tally) {
  const std::vector<Picture>& pictures = file.pairing.pictures;
  PngMemory memory;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (!Drawable(file.check, pictures[i])) {
      tally.skipped.push_back(i);
      continue;
    }
    const std::string name = OutputName(options, i + 1, pictures.size());
    if (!WriteOneFile(file, pictures[i], name, options, memory, io)) return false;
    ++tally.written;
  }
  return true;
}

bool WriteStream(CheckedFile& file, RunIo& io, Tally& tally) {
  StreamSink out(io.out);
  NetpbmWriter writer(out, false);
  for (size_t i = 0; i < file.pairing.pictures.size(); ++i) {
    const Picture& picture = file.pairing.pictures[i];
    if (!Drawable(file.check, picture)) {
      tally.skipped.push_back(i);
      continue;
    }
    const Streamed streamed = StreamPicture(file, picture, writer);
    if (streamed != Streamed::kDone) {
      SayFailure(streamed, file, kStandardOutput, "cannot be written", io);
      return false;
    }
    ++tally.written;
  }
  io.out.flush();
  return io.out.good();
}

// Checks the data that writing has not read already. Returns false, having
// said so, when a read fails.
bool CheckTheRest(CheckedFile& file, RunIo& io) {
  CheckPicData(file.Pic(), file.check);
  if (file.check.read_failed) Say(io, file.name, "read error");
  return !file.check.read_failed;
}

// Says the file's faults and why the job is refused; returns kNotDone.
int Refuse(CheckedFile& file, const std::optional<Refusal>& refusal, RunIo& io) {
  if (!CheckTheRest(file, io)) return kNotDone;
  ReportFindings(file, io);
  if (file.pairing.refused) return RefusePairing(file, io);
  Say(io, refusal->name, refusal->why);
  return kNotDone;
}

// The pictures are written first and their data checked as it passes, so
// that the file is read once; the faults are said when all is checked.
int WriteOpened(const Options& options, RunIo& io, CheckedFile& file) {
  // A file with no PIC to be found leaves nothing to write.
  if (Examine(options.files[0], options.pairing, io, file) != kSound) return kNotDone;
  const std::optional<Refusal> refusal =
      file.pairing.refused ? std::nullopt : RefusalOf(file, options);
  if (file.pairing.refused || refusal) return Refuse(file, refusal, io);
  Tally tally;
  const bool done = options.output_format.stream ? WriteStream(file, io, tally)
                                                 : WriteFiles(file, options, io, tally);
  if (!done || !CheckTheRest(file, io)) return kNotDone;
  ReportFindings(file, io);
  for (const size_t index : tally.skipped) SaySkipped(file, index, io);
  const int status = std::max(CheckedStatus(file), tally.Status());
  if (tally.written == 0) return status;
  if (!options.show) return status;
  return std::max(status, ShowPictures(file, options, io));
}

int WritePictures(const Options& options, RunIo& io) {
  CheckedFile file;
  const int status = WriteOpened(options, io, file);
  return CloseInput(file, status, io);
}

}  // namespace

int RunInkpeek(std::span<const std::string_view> arguments, RunIo& io) {
  const ParsedArguments parsed = ParseArguments(arguments);
  switch (parsed.action) {
    case ParsedArguments::Action::kHelp:
      io.out << kInkpeekHelp;
      return kSound;
    case ParsedArguments::Action::kVersion:
      io.out << "inkpeek " INKPEEK_VERSION "\n";
      return kSound;
    case ParsedArguments::Action::kRefused:
      io.err << "inkpeek: " << parsed.error << "\nTry 'inkpeek --help' for more information.\n";
      return kNotDone;
    case ParsedArguments::Action::kRun:
      break;
  }
  if (parsed.options.output) return WritePictures(parsed.options, io);
  return ListFiles(parsed.options, io);
}

int EndOfOutput(int status, const Status& closed, RunIo& io) {
  if (closed.ok()) return status;
  if (!io.out_failure_said) Say(io, kStandardOutput, ErrorText(closed));
  return kNotDone;
}

}  // namespace psion
