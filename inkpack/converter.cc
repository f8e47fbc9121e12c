#include "inkpack/converter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "dialogue/number_reply.h"
#include "format/pack_row.h"
#include "format/pic_writer.h"
#include "inkpack/help_text.h"
#include "naming/names.h"
#include "platform/file_io.h"
#include "platform/folder_separators.h"

namespace psion {
namespace {

struct Shape {
  int64_t row_count = 0;
  int64_t column_count = 0;

  BitmapShape bitmap() const {
    return {static_cast<size_t>(column_count), static_cast<size_t>(row_count)};
  }
};

// Descriptors wait for their write this many at a time, so that a file of
// many small bitmaps does not cost a call to the system for each.
constexpr size_t kDescriptorsAtOnce = 512;

// The values of one run, passed from step to step.
struct ConverterRun {
  explicit ConverterRun(Console& c) : console(c) {}

  Console& console;
  std::string shown_input;   // upper-cased
  std::string shown_output;  // upper-cased
  InputFile input;
  PlacedOutputFile output;
  uint16_t bitmap_count = 0;
  bool varying_sizes = false;
  Shape uniform;          // uniform mode: the shape of every bitmap
  PicWriter pic;          // the header and the descriptors, in file order
  int64_t described = 0;  // bitmaps whose descriptors are in the file
  // The descriptors of the bitmaps after those, done and not yet written.
  std::array<uint8_t, kDescriptorsAtOnce* kDescriptorBytes> waiting = {};
  size_t waiting_count = 0;
};

// Ends the run after a message that refused the input's division: the
// output stays empty and both files are closed.
Status Refuse(ConverterRun& run, std::initializer_list<std::string_view> message) {
  PSION_TRY(run.console.WriteLine(message));
  PSION_TRY(run.output.CutAt(0));
  PSION_TRY(run.input.Close());
  PSION_TRY(run.output.Close());
  return run.console.FinishAndWait();
}

// ---- Start-up and naming ------------------------------------------------

Status RefuseName(ConverterRun& run) {
  PSION_TRY(run.console.WriteLine({kError, "Change extension of input file name!"}));
  return run.console.ShowHelp(kInkpackHelp);
}

Status OpenFiles(ConverterRun& run, const std::string& typed) {
  if (!run.input.Open(typed).ok()) {
    PSION_TRY(run.console.WriteLine({kError, "File ", typed, " not found."}));
    return run.console.ShowHelp(kInkpackHelp);
  }
  run.shown_input = UpperCase(typed);
  PSION_TRY(run.console.WriteLine({kReport, "Input file is:  ", run.shown_input}));
  if (HasPicExtension(typed, FolderSeparators())) return RefuseName(run);
  const DerivedName output = DeriveName(typed, ".PIC", FolderSeparators());
  // Creating the output must never truncate the input itself.
  bool same = false;
  PSION_TRY(run.input.IsSameFileAs(output.on_disk, same));
  if (same) return RefuseName(run);
  PSION_TRY(run.output.Create(output.on_disk));
  run.shown_output = output.shown;
  return run.console.WriteLine({kReport, "Output file is: ", run.shown_output});
}

// ---- Dialogue -----------------------------------------------------------

Status AskCount(ConverterRun& run, std::string_view prompt, uint16_t& count,
                Where where = Where::Here()) {
  int32_t reply = 0;
  PSION_TRY(run.console.PromptNumber(prompt, reply, where));
  count = Low16(reply);
  return Status::Ok();
}

Status AskMode(ConverterRun& run) {
  PSION_TRY(AskCount(run, " >>> Enter the number of bitmaps in the input: ", run.bitmap_count));
  if (run.bitmap_count > kMaxBitmapCount) {
    return Refuse(run, {kError, "INKPACK: too many bitmaps: ", Decimal(run.bitmap_count),
                        ", at most ", Decimal(kMaxBitmapCount), "."});
  }
  run.pic = PicWriter(run.bitmap_count);
  if (run.bitmap_count == 1) return Status::Ok();
  char key = 0;
  PSION_TRY(run.console.PromptKey(" >>> Are the bitmaps of different sizes? [Y/N]:  ", key));
  run.varying_sizes = key == 'Y' || key == 'J' || key == 'O';
  return Status::Ok();
}

// What keeps the PIC file from describing `shape`, or nothing when it can.
std::optional<std::string> ShapeProblem(const ConverterRun& run, const Shape& shape,
                                        std::string_view which) {
  const std::string most = ", at most " + Decimal(kMaxBitmapSide) + ".";
  const ShapeFaults faults = CheckBitmapShape(shape.bitmap());
  if (faults.too_high) return "INKPACK: too many rows: " + Decimal(shape.row_count) + most;
  if (faults.too_wide) return "INKPACK: too many columns: " + Decimal(shape.column_count) + most;
  const int64_t bytes = static_cast<int64_t>(PackedBitmapBytes(shape.bitmap()));
  if (faults.too_large) {
    return "INKPACK: " + std::string(which) + " is too large: " + Decimal(bytes) +
           " bytes, at most " + Decimal(kMaxBitmapBytes) + ".";
  }
  // In uniform mode every bitmap but the last comes before the last one.
  const int64_t before = static_cast<int64_t>(run.pic.data_before()) +
                         (run.varying_sizes ? bytes : (run.bitmap_count - 1) * bytes);
  if (!OffsetsFit(run.bitmap_count, static_cast<uint64_t>(before))) {
    return "INKPACK: the PIC file would be too large.";
  }
  return std::nullopt;
}

Status AskUniformShape(ConverterRun& run) {
  const std::string_view prompt = run.bitmap_count == 1
                                      ? " >>> Enter the number of rows in the input file: "
                                      : " >>> Enter the number of rows in the input files: ";
  uint16_t rows = 0;
  PSION_TRY(AskCount(run, prompt, rows));
  if (run.bitmap_count == 0) return Refuse(run, {kError, "INKPACK: the number of bitmaps is 0."});
  if (rows == 0) return Refuse(run, {kError, "INKPACK: the number of rows is 0."});
  // An empty input passes with 0 columns, whose rows pack to their pad.
  int64_t size = 0;
  PSION_TRY(run.input.Size(size));
  const int64_t n = run.bitmap_count;
  const int64_t columns = size / n / rows;
  const int64_t product = rows * columns * n;
  if (product != size) {
    PSION_TRY(run.console.WriteLine({kError, "INKPACK: wrong file size: "}));
    return Refuse(run, {kContinuation, "FileSize = ", Decimal(size),
                        ", rows * columns * maps = ", Decimal(rows), " * ", Decimal(columns), " * ",
                        Decimal(n), " = ", Decimal(product), "."});
  }
  run.uniform = Shape{rows, columns};
  const std::optional<std::string> problem =
      ShapeProblem(run, run.uniform, n == 1 ? "the bitmap" : "each bitmap");
  if (problem) return Refuse(run, {kError, *problem});
  return run.console.WriteLine({kReport, "There are ", Decimal(rows), " rows and ",
                                Decimal(columns), " columns in ",
                                n == 1 ? run.shown_input + "." : "each bitmap."});
}

Status AskVaryingShape(ConverterRun& run, int64_t index, Shape& shape) {
  const std::string number = Decimal(index) + ": ";
  uint16_t rows = 0;
  uint16_t columns = 0;
  PSION_TRY(AskCount(run, " >>> Enter the number of rows in bitmap no. " + number, rows));
  PSION_TRY(AskCount(run, " >>> Enter the number of columns in bitmap no. " + number, columns));
  shape = Shape{rows, columns};
  const std::optional<std::string> problem =
      ShapeProblem(run, shape, "bitmap no. " + Decimal(index));
  if (problem) return Refuse(run, {kError, *problem});
  // The bitmaps need not take the whole input: bytes after the last are
  // left unread, and an input that ends before a bitmap does is an error
  // stop when its end is read.
  return Status::Ok();
}

// ---- Conversion ---------------------------------------------------------
//
// Each byte goes once to its place: the count fixes where the data area
// starts, each bitmap's packed rows follow the ones before, and the
// descriptors go to their places in the table as the bitmaps are done (a
// few hundred at a time, and all that are done when the run stops). The
// header goes last: until every descriptor is there the file bears no
// PIC file's mark, so that no reader takes a file that a kill has cut off
// for a whole one.

// Packs the bitmap's rows straight into the output's buffer, which holds a
// whole bitmap (the shape check has made sure of its size). Rows are taken
// from the input as many at a time as one piece holds.
static_assert(kMaxBitmapBytes <= PlacedOutputFile::kMaxReserve);
Status PackBitmap(InputFile& input, PlacedOutputFile& output, const Shape& shape, uint16_t& crc) {
  const size_t width = static_cast<size_t>(shape.column_count);
  const size_t row_bytes = PackedRowBytes(width);
  const size_t row_count = static_cast<size_t>(shape.row_count);
  const size_t rows_per_piece = width == 0 ? kMaxPiece : kMaxPiece / width;
  std::span<uint8_t> packed;
  PSION_TRY(output.Reserve(row_bytes * row_count, packed));
  size_t used = 0;
  for (size_t row = 0; row < row_count;) {
    const size_t rows = std::min(rows_per_piece, row_count - row);
    std::span<const uint8_t> pixels;
    PSION_TRY(input.Next(rows * width, pixels));
    PackRows(pixels, width, rows, packed.subspan(used));
    used += rows * row_bytes;
    row += rows;
  }
  crc = BitmapCrc(packed);
  output.Commit(packed.size());
  return Status::Ok();
}

// The two lines that report a bitmap go out in one write.
Status ReportBitmap(ConverterRun& run, int64_t index, const Shape& shape, int64_t bytes) {
  const bool first_of_one_size = !run.varying_sizes && index == 1;
  // In pieces, none of them made by joining: this runs once a bitmap.
  const std::string_view which = first_of_one_size ? "in each bitmap of " : "in bitmap no. ";
  const std::string number = first_of_one_size ? std::string() : Decimal(index) + " of ";
  return run.console.WriteLines(
      {{kReport, "There are ", Decimal(shape.row_count), " rows and ",
        Decimal(static_cast<int64_t>(PackedRowBytes(shape.column_count))), " bytes per column ",
        which, number, run.shown_output, ","},
       {kContinuation, first_of_one_size ? "each bitmap is " : "the bitmap is ", Decimal(bytes),
        " bytes long."}});
}

// Writes the descriptors that wait to their place in the table. On failure
// they are dropped: the run ends anyway.
Status WriteDescriptors(ConverterRun& run) {
  const size_t count = run.waiting_count;
  run.waiting_count = 0;
  if (count == 0) return Status::Ok();
  const size_t at = DescriptorAt(static_cast<size_t>(run.described));
  PSION_TRY(run.output.WriteAt(at, std::span(run.waiting).first(count * kDescriptorBytes)));
  run.described += static_cast<int64_t>(count);
  return Status::Ok();
}

Status ConvertBitmap(ConverterRun& run, int64_t index) {
  Shape shape = run.uniform;
  if (run.varying_sizes) PSION_TRY(AskVaryingShape(run, index, shape));
  uint16_t crc = 0;
  PSION_TRY(PackBitmap(run.input, run.output, shape, crc));
  PSION_TRY(
      ReportBitmap(run, index, shape, static_cast<int64_t>(PackedBitmapBytes(shape.bitmap()))));
  const auto descriptor = run.pic.NextDescriptor(shape.bitmap(), crc);
  std::copy(descriptor.begin(), descriptor.end(),
            run.waiting.begin() + static_cast<ptrdiff_t>(run.waiting_count * kDescriptorBytes));
  if (++run.waiting_count == kDescriptorsAtOnce) return WriteDescriptors(run);
  return Status::Ok();
}

// The header once the table is whole, then the rest of the data.
Status WriteHeaderAndRest(ConverterRun& run) {
  PSION_TRY(WriteDescriptors(run));
  PSION_TRY(run.output.WriteAt(0, run.pic.Header()));
  PSION_TRY(run.console.WriteLine({kReport, "Header written."}));
  PSION_TRY(run.input.Close());
  PSION_TRY(run.output.Close());
  if (run.bitmap_count == 1) return run.console.WriteLine({kReport, "Bitmap written."});
  return run.console.WriteLine({kReport, Decimal(run.bitmap_count), " bitmaps written."});
}

// After a failure the file holds a beginning of the whole one, as far as it
// could be written: the header and the descriptors written, and the data
// only where the table before it is whole. What cannot be done here has
// nowhere to go but the failure that is reported.
Status KeepWhatWasWritten(ConverterRun& run, const Status& failure) {
  [[maybe_unused]] const Status descriptors = WriteDescriptors(run);
  if (run.described < run.bitmap_count) {
    [[maybe_unused]] const Status cut =
        run.output.CutAt(DescriptorAt(static_cast<size_t>(run.described)));
  }
  [[maybe_unused]] const Status header = run.output.WriteAt(0, run.pic.Header());
  return failure;
}

Status Convert(ConverterRun& run) {
  run.output.StartRunAt(DataAreaAt(run.bitmap_count));
  Status status = Status::Ok();
  for (int64_t index = 1; index <= run.bitmap_count && status.ok(); ++index) {
    status = ConvertBitmap(run, index);
  }
  if (status.ok()) status = WriteHeaderAndRest(run);
  // A refusal has emptied and closed the file already.
  if (status.ok() || status.is_finished()) return status;
  return KeepWhatWasWritten(run, status);
}

}  // namespace

Status RunConverter(Console& console, const std::optional<std::string>& argument) {
  PSION_TRY(console.WriteLine({}));
  PSION_TRY(console.WriteLine({kReport, "Inkpack"}));
  if (!argument) return console.ShowHelp(kInkpackHelp);
  ConverterRun run(console);
  PSION_TRY(OpenFiles(run, *argument));
  PSION_TRY(AskMode(run));
  if (!run.varying_sizes) PSION_TRY(AskUniformShape(run));
  PSION_TRY(Convert(run));
  return console.FinishAndWait();
}

}  // namespace psion
