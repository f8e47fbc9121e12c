#include "inkpeek/epoc_run.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "codecs/netpbm_writer.h"
#include "codecs/png_encoder.h"
#include "format/mbm_listing.h"
#include "inkpeek/epoc_picture_rows.h"
#include "inkpeek/failure_words.h"
#include "inkpeek/mbm_on_cores.h"
#include "inkpeek/replacing_sink.h"
#include "inkpeek/show.h"
#include "naming/output_names.h"
#include "platform/error_text.h"

namespace psion {
namespace {

struct EpocFile {
  std::string name;
  PicSource& input;
  MbmFile file;
  std::vector<EpocPicture> pictures;
  // The listing's lines of the bitmaps, where the threads that read them
  // made them; empty where they are to be made as they are written.
  std::vector<std::string> lines;
};

std::string UidText(uint32_t uid) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", uid);
  return text;
}

Status ReadError(const EpocFile& epoc) { return About(epoc.name, Status::Refused("read error")); }

// Reads and checks the file whole. Fails when it cannot be read or is of a
// kind not read.
Status Examine(EpocFile& epoc, PairingMode pairing, bool listed) {
  epoc.file = ReadMbmOnCores(epoc.input, listed ? &epoc.lines : nullptr);
  if (epoc.file.read_failed) return ReadError(epoc);
  if (!epoc.file.header_cut_short && !epoc.file.Readable()) {
    return About(epoc.name, Status::Refused("a Series 5 file of a kind not read (UIDs " +
                                            UidText(epoc.file.uids.uid[0]) + " " +
                                            UidText(epoc.file.uids.uid[1]) + " " +
                                            UidText(epoc.file.uids.uid[2]) +
                                            "): not an MBM, AIF or Sketch file"));
  }
  if (epoc.file.Readable()) {
    epoc.pictures = EpocPictures(epoc.file, pairing == PairingMode::kNone);
  }
  return Status::Ok();
}

void ReportFindings(const EpocFile& epoc, RunIo& io) {
  std::string block;
  ForEachMbmFinding(epoc.file, [&](const Finding& finding) {
    block += "inkpeek: " + epoc.name + ": " + finding.text + "\n";
  });
  if (!block.empty()) io.err << block;
}

int CheckedStatus(const EpocFile& epoc) { return epoc.file.Sound() ? kSound : kFaults; }

// Why a sink failed, in words, told when it has.
using SinkFailure = std::function<Status()>;

// Streams one picture's rows from the file into `sink`, as gray when asked.
Status StreamPicture(EpocFile& epoc, const EpocPicture& picture, bool gray, PictureSink& sink,
                     const SinkFailure& sink_failure) {
  EpocPictureRows rows(epoc.input, epoc.file, picture, gray);
  const PictureDepth& layout = rows.layout();
  const bool begun = gray ? sink.Begin(static_cast<uint16_t>(layout.width),
                                       static_cast<uint16_t>(layout.height), true)
                          : sink.BeginDepth(layout);
  if (!begun) return sink_failure();
  std::vector<uint8_t> pixels(size_t{layout.width} * layout.PixelBytes());
  for (uint32_t y = 0; y < layout.height; ++y) {
    if (!rows.Next(pixels)) return ReadError(epoc);
    if (!sink.Row(pixels)) return sink_failure();
  }
  return sink.End() ? Status::Ok() : sink_failure();
}

// The words of a sink that says none of its own.
Status Unwritten(const std::string& said) {
  return Status::Refused(said.empty() ? "cannot be written" : said);
}

Status ShowPictures(EpocFile& epoc, const Options& options, RunIo& io) {
  const ShowSettings settings = ShowSettingsFor(io.terminal, options.width);
  size_t drawn = 0;
  size_t left_out = 0;
  for (size_t i = 0; i < epoc.pictures.size(); ++i) {
    if (!Drawable(epoc.file, epoc.pictures[i])) continue;
    if (drawn == kMostPicturesDrawn) {
      ++left_out;
      continue;
    }
    io.out << epoc.name << ", picture " << i + 1 << ":\n";
    std::unique_ptr<PictureSink> drawing = MakeDrawing(settings, io.out);
    PSION_TRY(StreamPicture(epoc, epoc.pictures[i], true, *drawing,
                            [&] { return OutputFailure(Unwritten(drawing->error()), io); }));
    ++drawn;
  }
  if (left_out > 0) io.out << epoc.name << ": " << LeftOutText(left_out) << "\n";
  return Status::Ok();
}

// The file listed, its faults said and its pictures drawn if asked.
Status List(EpocFile& epoc, const Options& options, RunIo& io) {
  PSION_TRY(Examine(epoc, options.pairing, true));
  if (epoc.file.Readable()) {
    WriteMbmListing(io.out, epoc.name, epoc.file, epoc.pictures, epoc.lines);
  }
  ReportFindings(epoc, io);
  return options.show ? ShowPictures(epoc, options, io) : Status::Ok();
}

// The one exit of a file's job: says its failure, if any, and gives its
// exit status, the worse of the file's findings and `done` when it went.
int Ended(const Status& failure, const EpocFile& epoc, int done, RunIo& io) {
  if (failure.ok()) return std::max(CheckedStatus(epoc), done);
  SayFailure(io, failure);
  return kNotDone;
}

}  // namespace

int ListEpocFile(const std::string& name, PicSource& input, const Options& options, RunIo& io) {
  EpocFile epoc{name, input, {}, {}, {}};
  const Status listed = List(epoc, options, io);
  return Ended(listed, epoc, kSound, io);
}

namespace {

std::string OutputName(const Options& options, size_t number, size_t count) {
  return count == 1 ? *options.output : NumberedName(*options.output, number);
}

std::unique_ptr<PictureSink> MakeWriter(OutputWriter writer, ByteSink& out, PngMemory& memory) {
  if (writer == OutputWriter::kPng) return MakePngEncoder(out, memory);
  return std::make_unique<NetpbmWriter>(out, writer == OutputWriter::kNetpbmGray);
}

// Refuses the job before anything is written: no picture to write, a kind
// the output cannot hold, or an output that is the input.
Status CheckOutputs(EpocFile& epoc, const Options& options) {
  if (epoc.pictures.empty()) {
    return About(epoc.name, Status::Refused("holds no picture; nothing written"));
  }
  if (!options.output_format.three_tones) {
    return About(*options.output,
                 Status::Refused("a Series 5 picture needs " + ThreeToneFormatNames()));
  }
  if (options.output_format.stream) return Status::Ok();
  for (size_t i = 0; i < epoc.pictures.size(); ++i) {
    const std::string name = OutputName(options, i + 1, epoc.pictures.size());
    bool same = false;
    const Status told = epoc.input.system_file().IsSameFileAs(name, same, Where::Here());
    if (!told.ok()) {
      return About(name,
                   told.Within("cannot be told apart from the input (", "); nothing written"));
    }
    if (same) return About(name, Status::Refused("is the input; nothing written"));
  }
  return Status::Ok();
}

Status WriteOneFile(EpocFile& epoc, const EpocPicture& picture, const std::string& name,
                    const Options& options, PngMemory& memory, RunIo& io) {
  ReplacingSink output;
  PSION_TRY(About(name, output.Create(name)));
  const std::unique_ptr<PictureSink> writer =
      MakeWriter(options.output_format.writer, output, memory);
  if (!writer->TakesDepths()) {
    return About(
        name,
        Status::Refused("cannot hold a picture at its own depth on this system; nothing written"));
  }
  const bool gray = options.output_format.writer == OutputWriter::kNetpbmGray &&
                    FormatOf(epoc.file.bitmaps[picture.bitmap].header)->form != PixelForm::kGray;
  // On a failure the temporary file goes with `output`; the final name is
  // untouched.
  PSION_TRY(StreamPicture(epoc, picture, gray, *writer, [&] {
    const Status& wrote = output.write_failure();
    return About(name, wrote.ok() ? Unwritten(writer->error()) : wrote);
  }));
  PSION_TRY(About(name, output.Commit()));
  io.out << name << ": " << PictureBitmaps(picture) << "\n";
  return Status::Ok();
}

struct Tally {
  size_t written = 0;
  std::vector<size_t> skipped;  // pictures whose data is not whole

  // When no picture could be written at all, the job is not done.
  int Status() const { return written == 0 ? kNotDone : skipped.empty() ? kSound : kFaults; }
};

Status WriteStream(EpocFile& epoc, RunIo& io, Tally& tally) {
  StreamSink out(io.out);
  NetpbmWriter writer(out, false);
  for (size_t i = 0; i < epoc.pictures.size(); ++i) {
    if (!Drawable(epoc.file, epoc.pictures[i])) {
      tally.skipped.push_back(i);
      continue;
    }
    PSION_TRY(StreamPicture(epoc, epoc.pictures[i], false, writer,
                            [&] { return OutputFailure(Unwritten(""), io); }));
    ++tally.written;
  }
  io.out.flush();
  if (io.out.good()) return Status::Ok();
  return OutputFailure(io.out_failure ? io.out_failure() : Unwritten(""), io);
}

Status WriteFiles(EpocFile& epoc, const Options& options, RunIo& io, Tally& tally) {
  PngMemory memory;
  for (size_t i = 0; i < epoc.pictures.size(); ++i) {
    if (!Drawable(epoc.file, epoc.pictures[i])) {
      tally.skipped.push_back(i);
      continue;
    }
    const std::string name = OutputName(options, i + 1, epoc.pictures.size());
    PSION_TRY(WriteOneFile(epoc, epoc.pictures[i], name, options, memory, io));
    ++tally.written;
  }
  return Status::Ok();
}

// The pictures written, the faults said, the skipped named, and drawn if
// asked.
Status Write(EpocFile& epoc, const Options& options, RunIo& io, Tally& tally) {
  PSION_TRY(Examine(epoc, options.pairing, false));
  Status refused = CheckOutputs(epoc, options);
  if (!refused.ok()) {
    ReportFindings(epoc, io);
    return refused;
  }
  PSION_TRY(options.output_format.stream ? WriteStream(epoc, io, tally)
                                         : WriteFiles(epoc, options, io, tally));
  ReportFindings(epoc, io);
  for (const size_t index : tally.skipped) {
    io.err << "inkpeek: " + epoc.name + ": picture " + std::to_string(index + 1) +
                  " not written: its data is not whole\n";
  }
  if (tally.written == 0 || !options.show) return Status::Ok();
  return ShowPictures(epoc, options, io);
}

}  // namespace

int WriteEpocPictures(const std::string& name, PicSource& input, const Options& options,
                      RunIo& io) {
  EpocFile epoc{name, input, {}, {}, {}};
  Tally tally;
  const Status written = Write(epoc, options, io, tally);
  return Ended(written, epoc, tally.Status(), io);
}

}  // namespace psion
