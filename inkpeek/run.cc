#include "inkpeek/run.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/netpbm_writer.h"
#include "codecs/png_encoder.h"
#include "format/byte_window.h"
#include "format/epoc_uids.h"
#include "format/listing.h"
#include "format/picture_rows.h"
#include "inkpeek/arguments.h"
#include "inkpeek/drawing_shelf.h"
#include "inkpeek/epoc_run.h"
#include "inkpeek/failure_words.h"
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
  // A file of the Series 5 family, which epoc_run.h takes over, open.
  bool series5 = false;

  ByteSource& Pic() { return window ? static_cast<ByteSource&>(*window) : input; }
};

bool IsSeries5File(PicSource& input) {
  std::array<uint8_t, 4> start = {};
  return input.Size() >= start.size() && input.ReadAt(0, start) && HasEpocSignature(start);
}

Status ReadError(const CheckedFile& file) {
  return About(file.name, Status::Refused("read error"));
}

// Opens one file, finds the PIC in a program file, checks its layout and
// pairs its bitmaps; the data is still to be checked. Fails when it is no
// PIC file, holds none or cannot be read.
Status Examine(const std::string& name, PairingMode mode, CheckedFile& file) {
  file.name = name;
  FileKind kind = FileKind::kOther;
  const Status opened = file.input.Open(name, kind);
  if (!opened.ok()) return About(name, opened);
  if (kind != FileKind::kRegular) {
    // A FIFO or a device could hold the run up or never end, and a pipe
    // cannot be read at random: a PIC file is read from a file.
    return About(name,
                 Status::Refused(kind == FileKind::kFolder ? "is a folder" : "not a regular file"));
  }
  PSION_TRY(About(name, LocatePicWithin(file.input, file.within)));
  if (file.within.kind != ContainerKind::kNone) {
    file.window.emplace(file.input, file.within.at, file.within.InFile());
  }
  file.check = CheckPicLayout(file.Pic());
  if (file.check.read_failed) return ReadError(file);
  if (!file.check.IsPic() && IsSeries5File(file.input)) {
    file.series5 = true;
    return Status::Ok();
  }
  if (!file.check.IsPic())
    return About(name, Status::Refused("not a PIC, MBM, AIF or Sketch file"));
  std::vector<BitmapSize> sizes;
  sizes.reserve(file.check.bitmaps.size());
  for (const BitmapCheck& b : file.check.bitmaps) {
    sizes.push_back({b.descriptor.width, b.descriptor.height});
  }
  file.pairing = PairBitmaps(sizes, mode);
  return Status::Ok();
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

// Why --pairs all refused, or Ok.
Status PairingRefusal(const CheckedFile& file) {
  if (!file.pairing.refused) return Status::Ok();
  return About(file.name, Status::Refused(PairingRefusalText(file.pairing)));
}

// Why a sink failed, in words, told when it has.
using SinkFailure = std::function<Status()>;

// Streams one picture's rows from the file into `sink`.
Status StreamPicture(CheckedFile& file, const Picture& picture, PictureSink& sink,
                     const SinkFailure& sink_failure) {
  const BitmapCheck* gray = picture.gray ? &file.check.bitmaps[*picture.gray] : nullptr;
  PictureRows rows(file.Pic(), file.check.bitmaps[picture.black], gray);
  std::vector<uint8_t> pixels(rows.width());
  if (!sink.Begin(rows.width(), rows.height(), rows.three_tones())) return sink_failure();
  for (size_t y = 0; y < rows.height();) {
    // Straight into the sink's room, as many rows as it and the file's
    // block hold, where it has room; else a row at a time.
    const std::span<uint8_t> room = sink.RowRoom(rows.width(), rows.height() - y);
    const size_t taken = room.empty() ? (rows.Next(pixels) ? 1 : 0) : rows.NextRows(room);
    if (taken == 0) return ReadError(file);
    if (!sink.Row(room.empty() ? std::span(pixels) : room.first(taken * rows.width()))) {
      return sink_failure();
    }
    y += taken;
  }
  // The data has passed whole: its check needs no second reading.
  file.check.bitmaps[picture.black].data_crc = rows.black_crc();
  if (picture.gray) file.check.bitmaps[*picture.gray].data_crc = rows.gray_crc();
  return sink.End() ? Status::Ok() : sink_failure();
}

// Says that standard output cannot be written.
Status DrawingNotWritten(RunIo& io) {
  return OutputFailure(Status::Refused("standard output cannot be written"), io);
}

// Draws the pictures, small ones side by side: each drawing is made in
// memory (no more than the cells it shows) and then set on the shelf.
Status ShowPictures(CheckedFile& file, const Options& options, RunIo& io) {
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
    const Status streamed = StreamPicture(file, picture, *drawing, [&] {
      return OutputFailure(Status::Refused(drawing->error()), io);
    });
    if (!streamed.ok()) return shelf.Finish() ? streamed : DrawingNotWritten(io);
    if (!shelf.Add(i + 1, std::move(text).str(), drawing->Cells(), drawing->InCells())) {
      return DrawingNotWritten(io);
    }
    ++drawn;
  }
  if (!shelf.Finish()) return DrawingNotWritten(io);
  if (left_out > 0) io.out << file.name << ": " << LeftOutText(left_out) << "\n";
  return Status::Ok();
}

// Checks the file's data while its listing goes out, each bitmap's line as
// soon as it is settled. Fails when a read does.
Status ListAsChecked(CheckedFile& file, RunIo& io) {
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
    return ReadError(file);
  }
  listing.Finish(file.pairing);
  return Status::Ok();
}

// The one exit point of a file's job: says its failure, if any, and gives
// its exit status: `failed` after a failure; else the worse of the file's
// findings and `done`, what the job gives of a sound file.
int Ended(const Status& failure, int failed, const CheckedFile& file, int done, RunIo& io) {
  if (failure.ok()) return std::max(CheckedStatus(file), done);
  SayFailure(io, failure);
  return failed;
}

// Closes the file read, whose close may report a fault of its reading
// (EIO): that ends the job as a failed read does, said as the job's are.
int CloseInput(CheckedFile& file, int status, RunIo& io) {
  const Status closed = file.input.Close();
  if (closed.ok()) return status;
  SayFailure(io, About(file.name, closed));
  return kNotDone;
}

Status ListFile(const std::string& name, const Options& options, RunIo& io, CheckedFile& file) {
  PSION_TRY(Examine(name, options.pairing, file));
  if (file.series5) return Status::Ok();
  PSION_TRY(ListAsChecked(file, io));
  ReportFindings(file, io);
  PSION_TRY(PairingRefusal(file));
  return options.show ? ShowPictures(file, options, io) : Status::Ok();
}

int ListFiles(const Options& options, RunIo& io) {
  int status = kSound;
  for (size_t i = 0; i < options.files.size(); ++i) {
    if (i > 0) io.out << "\n";
    CheckedFile file;
    const Status listed = ListFile(options.files[i], options, io, file);
    if (listed.ok() && file.series5) {
      status =
          std::max(status, CloseInput(file, ListEpocFile(file.name, file.input, options, io), io));
      continue;
    }
    // A program file that ends or breaks before its PIC: its faults are
    // all that can be told of it, and that job is done.
    const int failed = BrokenBeforeItsPic(file.within) ? kFaults : kNotDone;
    status = std::max(status, CloseInput(file, Ended(listed, failed, file, kSound, io), io));
  }
  return status;
}

// ---- Writing -------------------------------------------------------------

std::string OutputName(const Options& options, size_t number, size_t count) {
  return count == 1 ? *options.output : NumberedName(*options.output, number);
}

// Refuses the job before anything is written: no picture, a kind the
// output cannot hold, or an output that is the input.
Status CheckOutputs(const CheckedFile& file, const Options& options) {
  const std::vector<Picture>& pictures = file.pairing.pictures;
  if (pictures.empty())
    return About(file.name, Status::Refused("holds no picture; nothing written"));
  const bool three = std::any_of(pictures.begin(), pictures.end(),
                                 [](const Picture& p) { return p.ThreeTones(); });
  if (!options.output_format.three_tones && three) {
    return About(*options.output,
                 Status::Refused("a three-tone picture needs " + ThreeToneFormatNames()));
  }
  if (options.output_format.stream) return Status::Ok();
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::string name = OutputName(options, i + 1, pictures.size());
    bool same = false;
    const Status told = file.input.system_file().IsSameFileAs(name, same, Where::Here());
    if (!told.ok()) {
      return About(name,
                   told.Within("cannot be told apart from the input (", "); nothing written"));
    }
    if (same) return About(name, Status::Refused("is the input; nothing written"));
  }
  return Status::Ok();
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

Status WriteOneFile(CheckedFile& file, const Picture& picture, const std::string& name,
                    const Options& options, PngMemory& memory, RunIo& io) {
  ReplacingSink output;
  PSION_TRY(About(name, output.Create(name)));
  const std::unique_ptr<PictureSink> writer =
      MakeWriter(options.output_format.writer, output, memory);
  // On a failure the temporary file goes with `output`; the final name is
  // untouched.
  PSION_TRY(StreamPicture(file, picture, *writer, [&] {
    const Status& wrote = output.write_failure();
    return About(name, wrote.ok() ? Status::Refused(writer->error()) : wrote);
  }));
  PSION_TRY(About(name, output.Commit()));
  io.out << name << ": " << PictureBitmaps(picture) << "\n";
  return Status::Ok();
}

// Says that a picture was left out.
void SaySkipped(const CheckedFile& file, size_t index, RunIo& io) {
  io.err << "inkpeek: " + file.name + ": picture " + std::to_string(index + 1) +
                " not written: its data is not all in the file\n";
}

struct Tally {
  size_t written = 0;
  std::vector<size_t> skipped;  // pictures that cannot be drawn

  // When no picture could be written at all, the job is not done.
  int Status() const { return written == 0 ? kNotDone : skipped.empty() ? kSound : kFaults; }
};

// Each write below leaves out the pictures that cannot be drawn, counting
// both in `tally`; it stops at the first that fails.
Status WriteFiles(CheckedFile& file, const Options& options, RunIo& io, Tally& tally) {
  const std::vector<Picture>& pictures = file.pairing.pictures;
  PngMemory memory;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (!Drawable(file.check, pictures[i])) {
      tally.skipped.push_back(i);
      continue;
    }
    const std::string name = OutputName(options, i + 1, pictures.size());
    PSION_TRY(WriteOneFile(file, pictures[i], name, options, memory, io));
    ++tally.written;
  }
  return Status::Ok();
}

Status WriteStream(CheckedFile& file, RunIo& io, Tally& tally) {
  StreamSink out(io.out);
  NetpbmWriter writer(out, false);
  for (size_t i = 0; i < file.pairing.pictures.size(); ++i) {
    const Picture& picture = file.pairing.pictures[i];
    if (!Drawable(file.check, picture)) {
      tally.skipped.push_back(i);
      continue;
    }
    PSION_TRY(StreamPicture(file, picture, writer, [&] {
      return OutputFailure(Status::Refused("cannot be written"), io);
    }));
    ++tally.written;
  }
  io.out.flush();
  if (io.out.good()) return Status::Ok();
  // Why is the stream's own to tell, where it can.
  return OutputFailure(io.out_failure ? io.out_failure() : Status::Refused("cannot be written"),
                       io);
}

// Checks the data that writing has not read already.
Status CheckTheRest(CheckedFile& file) {
  CheckPicData(file.Pic(), file.check);
  return file.check.read_failed ? ReadError(file) : Status::Ok();
}

// Writes the pictures, and says the file's faults once all is checked.
Status WriteAndCheck(CheckedFile& file, const Options& options, RunIo& io, Tally& tally) {
  // Nothing is written of a job refused; the file's faults are said first.
  Status refused = file.pairing.refused ? PairingRefusal(file) : CheckOutputs(file, options);
  if (!refused.ok()) {
    PSION_TRY(CheckTheRest(file));
    ReportFindings(file, io);
    return refused;
  }
  PSION_TRY(options.output_format.stream ? WriteStream(file, io, tally)
                                         : WriteFiles(file, options, io, tally));
  PSION_TRY(CheckTheRest(file));
  ReportFindings(file, io);
  for (const size_t index : tally.skipped) SaySkipped(file, index, io);
  if (tally.written == 0 || !options.show) return Status::Ok();
  return ShowPictures(file, options, io);
}

// The pictures are written first and their data checked as it passes, so
// that the file is read once; the faults are said when all is checked.
int WritePictures(const Options& options, RunIo& io) {
  CheckedFile file;
  Tally tally;
  // A file with no PIC to be found leaves nothing to write.
  Status written = Examine(options.files[0], options.pairing, file);
  if (written.ok() && file.series5) {
    return CloseInput(file, WriteEpocPictures(file.name, file.input, options, io), io);
  }
  if (written.ok()) written = WriteAndCheck(file, options, io, tally);
  return CloseInput(file, Ended(written, kNotDone, file, tally.Status(), io), io);
}

}  // namespace

int RunInkpeek(std::span<const std::string_view> arguments, RunIo& io) {
  ParsedArguments parsed;
  const Status read = ParseArguments(arguments, parsed);
  if (!read.ok()) {
    io.err << "inkpeek: " << StatusText(read) << "\nTry 'inkpeek --help' for more information.\n";
    return kNotDone;
  }
  switch (parsed.action) {
    case ParsedArguments::Action::kHelp:
      io.out << kInkpeekHelp;
      return kSound;
    case ParsedArguments::Action::kVersion:
      io.out << "inkpeek " INKPEEK_VERSION "\n";
      return kSound;
    case ParsedArguments::Action::kRun:
      break;
  }
  if (parsed.options.output) return WritePictures(parsed.options, io);
  return ListFiles(parsed.options, io);
}

int EndOfOutput(int status, const Status& closed, RunIo& io) {
  if (closed.ok()) return status;
  if (!io.out_failure_said) SayFailure(io, About(kStandardOutput, closed));
  return kNotDone;
}

}  // namespace psion
