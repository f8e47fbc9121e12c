#include "inkpeek/epoc_run.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "codecs/netpbm_writer.h"
#include "codecs/png_encoder.h"
#include "format/mbm_listing.h"
#include "inkpeek/epoc_picture_rows.h"
#include "inkpeek/replacing_sink.h"
#include "inkpeek/show.h"
#include "naming/output_names.h"
#include "platform/error_text.h"

namespace psion {
namespace {

constexpr std::string_view kStandardOutput = "standard output";

void Say(RunIo& io, std::string_view name, std::string_view message) {
  io.err << "inkpeek: " + std::string(name) + ": " + std::string(message) + "\n";
}

struct EpocFile {
  std::string name;
  PicSource& input;
  MbmFile file;
  std::vector<EpocPicture> pictures;
};

std::string UidText(uint32_t uid) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", uid);
  return text;
}

// Reads and checks the file whole. Returns kNotDone, having said why, when
// it cannot be read or is of a kind not read; else kSound.
int Examine(EpocFile& epoc, PairingMode pairing, RunIo& io) {
  epoc.file = ReadMbmLayout(epoc.input);
  if (epoc.file.Readable()) CheckMbmData(epoc.input, epoc.file);
  if (epoc.file.read_failed) {
    Say(io, epoc.name, "read error");
    return kNotDone;
  }
  if (!epoc.file.header_cut_short && !epoc.file.Readable()) {
    Say(io, epoc.name,
        "a Series 5 file of a kind not read (UIDs " + UidText(epoc.file.uids.uid[0]) + " " +
            UidText(epoc.file.uids.uid[1]) + " " + UidText(epoc.file.uids.uid[2]) +
            "): not an MBM, AIF or Sketch file");
    return kNotDone;
  }
  if (epoc.file.Readable()) {
    epoc.pictures = EpocPictures(epoc.file, pairing == PairingMode::kNone);
  }
  return kSound;
}

void ReportFindings(const EpocFile& epoc, RunIo& io) {
  std::string block;
  ForEachMbmFinding(epoc.file, [&](const Finding& finding) {
    block += "inkpeek: " + epoc.name + ": " + finding.text + "\n";
  });
  if (!block.empty()) io.err << block;
}

int CheckedStatus(const EpocFile& epoc) { return epoc.file.Sound() ? kSound : kFaults; }

enum class Streamed { kDone, kReadFailed, kSinkFailed };

Streamed StreamPicture(EpocFile& epoc, const EpocPicture& picture, bool gray, PictureSink& sink) {
  EpocPictureRows rows(epoc.input, epoc.file, picture, gray);
  const PixelLayout& layout = rows.layout();
  const bool begun = gray ? sink.Begin(static_cast<uint16_t>(layout.width),
                                       static_cast<uint16_t>(layout.height), true)
                          : sink.BeginLayout(layout);
  if (!begun) return Streamed::kSinkFailed;
  std::vector<uint8_t> pixels(size_t{layout.width} * layout.PixelBytes());
  for (uint32_t y = 0; y < layout.height; ++y) {
    if (!rows.Next(pixels)) return Streamed::kReadFailed;
    if (!sink.Row(pixels)) return Streamed::kSinkFailed;
  }
  return sink.End() ? Streamed::kDone : Streamed::kSinkFailed;
}

void SayFailure(Streamed streamed, const EpocFile& epoc, std::string_view sink_name,
                std::string_view sink_error, RunIo& io) {
  if (streamed == Streamed::kReadFailed) Say(io, epoc.name, "read error");
  if (streamed != Streamed::kSinkFailed) return;
  Say(io, sink_name, sink_error.empty() ? "cannot be written" : sink_error);
  if (sink_name == kStandardOutput) io.out_failure_said = true;
}

int ShowPictures(EpocFile& epoc, const Options& options, RunIo& io) {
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
    const Streamed streamed = StreamPicture(epoc, epoc.pictures[i], true, *drawing);
    if (streamed != Streamed::kDone) {
      SayFailure(streamed, epoc, kStandardOutput, drawing->error(), io);
      return kNotDone;
    }
    ++drawn;
  }
  if (left_out > 0) io.out << epoc.name << ": " << LeftOutText(left_out) << "\n";
  return kSound;
}

}  // namespace

int ListEpocFile(const std::string& name, PicSource& input, const Options& options, RunIo& io) {
  EpocFile epoc{name, input, {}, {}};
  if (Examine(epoc, options.pairing, io) == kNotDone) return kNotDone;
  if (epoc.file.Readable()) WriteMbmListing(io.out, name, epoc.file, epoc.pictures);
  ReportFindings(epoc, io);
  int status = CheckedStatus(epoc);
  if (options.show) status = std::max(status, ShowPictures(epoc, options, io));
  return status;
}

namespace {

std::string OutputName(const Options& options, size_t number, size_t count) {
  return count == 1 ? *options.output : NumberedName(*options.output, number);
}

std::unique_ptr<PictureSink> MakeWriter(OutputWriter writer, ByteSink& out, PngMemory& memory) {
  if (writer == OutputWriter::kPng) return MakePngEncoder(out, memory);
  return std::make_unique<NetpbmWriter>(out, writer == OutputWriter::kNetpbmGray);
}

// Why nothing may be written: no picture to write, a kind the output cannot
// hold, or an output that is the input.
std::optional<std::string> RefusalOf(EpocFile& epoc, const Options& options, std::string& about) {
  about = *options.output;
  if (epoc.pictures.empty()) {
    about = epoc.name;
    return "holds no picture; nothing written";
  }
  if (!options.output_format.three_tones)
    return "a Series 5 picture needs " + ThreeToneFormatNames();
  if (options.output_format.stream) return std::nullopt;
  for (size_t i = 0; i < epoc.pictures.size(); ++i) {
    about = OutputName(options, i + 1, epoc.pictures.size());
    bool same = false;
    const Status told = epoc.input.system_file().IsSameFileAs(about, same, Where::Here());
    if (!told.ok()) {
      return "cannot be told apart from the input (" + ErrorText(told) + "); nothing written";
    }
    if (same) return std::string("is the input; nothing written");
  }
  return std::nullopt;
}

bool WriteOneFile(EpocFile& epoc, const EpocPicture& picture, const std::string& name,
                  const Options& options, PngMemory& memory, RunIo& io) {
  ReplacingSink output;
  std::string error;
  if (!output.Create(name, error)) {
    Say(io, name, error);
    return false;
  }
  const std::unique_ptr<PictureSink> writer =
      MakeWriter(options.output_format.writer, output, memory);
  if (!writer->TakesLayouts()) {
    Say(io, name, "cannot hold a picture at its own depth on this system; nothing written");
    return false;
  }
  const bool gray = options.output_format.writer == OutputWriter::kNetpbmGray &&
                    FormatOf(epoc.file.bitmaps[picture.bitmap].header)->form != PixelForm::kGray;
  const Streamed streamed = StreamPicture(epoc, picture, gray, *writer);
  if (streamed != Streamed::kDone) {
    const std::string why = output.WriteError();
    SayFailure(streamed, epoc, name, why.empty() ? writer->error() : why, io);
    return false;
  }
  if (!output.Commit(error)) {
    Say(io, name, error);
    return false;
  }
  io.out << name << ": " << PictureBitmaps(picture) << "\n";
  return true;
}

bool WriteStream(EpocFile& epoc, RunIo& io, size_t& written, std::vector<size_t>& skipped) {
  StreamSink out(io.out);
  NetpbmWriter writer(out, false);
  for (size_t i = 0; i < epoc.pictures.size(); ++i) {
    if (!Drawable(epoc.file, epoc.pictures[i])) {
      skipped.push_back(i);
      continue;
    }
    const Streamed streamed = StreamPicture(epoc, epoc.pictures[i], false, writer);
    if (streamed != Streamed::kDone) {
      SayFailure(streamed, epoc, kStandardOutput, "cannot be written", io);
      return false;
    }
    ++written;
  }
  io.out.flush();
  return io.out.good();
}

bool WriteFiles(EpocFile& epoc, const Options& options, RunIo& io, size_t& written,
                std::vector<size_t>& skipped) {
  PngMemory memory;
  for (size_t i = 0; i < epoc.pictures.size(); ++i) {
    if (!Drawable(epoc.file, epoc.pictures[i])) {
      skipped.push_back(i);
      continue;
    }
    const std::string name = OutputName(options, i + 1, epoc.pictures.size());
    if (!WriteOneFile(epoc, epoc.pictures[i], name, options, memory, io)) return false;
    ++written;
  }
  return true;
}

}  // namespace

int WriteEpocPictures(const std::string& name, PicSource& input, const Options& options,
                      RunIo& io) {
  EpocFile epoc{name, input, {}, {}};
  if (Examine(epoc, options.pairing, io) == kNotDone) return kNotDone;
  std::string about;
  const std::optional<std::string> refusal = RefusalOf(epoc, options, about);
  if (refusal) {
    ReportFindings(epoc, io);
    Say(io, about, *refusal);
    return kNotDone;
  }
  size_t written = 0;
  std::vector<size_t> skipped;
  const bool done = options.output_format.stream ? WriteStream(epoc, io, written, skipped)
                                                 : WriteFiles(epoc, options, io, written, skipped);
  if (!done) return kNotDone;
  ReportFindings(epoc, io);
  for (const size_t index : skipped) {
    Say(io, name, "picture " + std::to_string(index + 1) + " not written: its data is not whole");
  }
  if (written == 0) return kNotDone;
  int status = std::max(CheckedStatus(epoc), skipped.empty() ? kSound : kFaults);
  if (options.show) status = std::max(status, ShowPictures(epoc, options, io));
  return status;
}

}  // namespace psion
