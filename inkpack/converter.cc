#include "inkpack/converter.h"

#include <algorithm>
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

// The values of one run, passed from step to step.
struct ConverterRun {
  explicit ConverterRun(Console& c) : console(c) {}

  Console& console;
  std::string shown_input;   // upper-cased
  std::string shown_output;  // upper-cased
  InputFile input;
  OutputFile output;
  uint16_t bitmap_count = 0;
  bool varying_sizes = false;
  Shape uniform;  // uniform mode: the shape of every bitmap
  PicWriter pic;  // the header and the descriptors, in file order
  int64_t input_size = 0;
  int64_t pixels_asked = 0;  // varying sizes: input bytes of the shapes given so far
};

// Ends the run after a message that refused the input's division: the
// output stays empty and both files are closed.
Status Refuse(ConverterRun& run, std::initializer_list<std::string_view> message) {
  PSION_TRY(run.console.WriteLine(message));
  PSION_TRY(run.output.Truncate());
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

// An empty input holds no bitmap to convert; it would give one of 0 columns.
Status RefuseEmptyInput(ConverterRun& run) {
  PSION_TRY(run.input.Size(run.input_size));
  if (run.input_size > 0) return Status::Ok();
  return Refuse(run, {kError, "INKPACK: the input file is empty."});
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
  // No bitmap would take any of the input, which is not empty.
  if (run.varying_sizes && run.bitmap_count == 0) {
    return Refuse(run, {kError, "INKPACK: the number of bitmaps is 0."});
  }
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
  const int64_t size = run.input_size;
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

// Refuses the shape of bitmap `index` when the bitmaps so far need more than
// the input holds, or, at the last bitmap, when they leave some of it over:
// the input is refused before a bitmap is read from it.
Status CheckVaryingSize(ConverterRun& run, int64_t index, const Shape& shape) {
  run.pixels_asked += shape.row_count * shape.column_count;
  const bool last = index == run.bitmap_count;
  const bool fits = last ? run.pixels_asked == run.input_size : run.pixels_asked <= run.input_size;
  if (fits) return Status::Ok();
  const std::string which = index == 1 ? "bitmap no. 1" : "bitmaps 1 to " + Decimal(index);
  PSION_TRY(run.console.WriteLine({kError, "INKPACK: wrong file size: "}));
  return Refuse(run, {kContinuation, "FileSize = ", Decimal(run.input_size), ", rows * columns of ",
                      which, " = ", Decimal(run.pixels_asked), "."});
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
  return CheckVaryingSize(run, index, shape);
}

// ---- Conversion ---------------------------------------------------------

// Packs the bitmap's rows straight into the scratch file's buffer, which
// holds a whole bitmap (the shape check has made sure of its size). Rows are
// taken from the input as many at a time as one piece holds.
Status PackBitmap(InputFile& input, ScratchFile& scratch, const Shape& shape, uint16_t& crc) {
  const size_t width = static_cast<size_t>(shape.column_count);
  const size_t row_bytes = PackedRowBytes(width);
  const size_t row_count = static_cast<size_t>(shape.row_count);
  const size_t rows_per_piece = width == 0 ? kMaxPiece : kMaxPiece / width;
  std::span<uint8_t> packed;
  PSION_TRY(scratch.Reserve(row_bytes * row_count, packed));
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
  scratch.Commit(packed.size());
  return Status::Ok();
}

// The two lines that report a bitmap go out in one write.
Status ReportBitmap(ConverterRun& run, int64_t index, const Shape& shape, int64_t bytes) {
  const bool first_of_one_size = !run.varying_sizes && index == 1;
  std::string which = "in each bitmap of ";
  if (!first_of_one_size) which = "in bitmap no. " + Decimal(index) + " of ";
  return run.console.WriteLines(
      {{kReport, "There are ", Decimal(shape.row_count), " rows and ",
        Decimal(static_cast<int64_t>(PackedRowBytes(shape.column_count))), " bytes per column ",
        which, run.shown_output, ","},
       {kContinuation, first_of_one_size ? "each bitmap is " : "the bitmap is ", Decimal(bytes),
        " bytes long."}});
}

Status ConvertBitmap(ConverterRun& run, ScratchFile& scratch, int64_t index) {
  Shape shape = run.uniform;
  if (run.varying_sizes) PSION_TRY(AskVaryingShape(run, index, shape));
  uint16_t crc = 0;
  PSION_TRY(PackBitmap(run.input, scratch, shape, crc));
  PSION_TRY(
      ReportBitmap(run, index, shape, static_cast<int64_t>(PackedBitmapBytes(shape.bitmap()))));
  return run.output.Write(run.pic.NextDescriptor(shape.bitmap(), crc));
}

Status WriteDataArea(ConverterRun& run, ScratchFile& scratch) {
  PSION_TRY(run.input.Close());
  PSION_TRY(scratch.AppendTo(run.output));
  if (run.bitmap_count == 1) {
    PSION_TRY(run.console.WriteLine({kReport, "Bitmap written."}));
  } else {
    PSION_TRY(run.console.WriteLine({kReport, Decimal(run.bitmap_count), " bitmaps written."}));
  }
  PSION_TRY(scratch.Close());
  return run.output.Close();
}

Status Convert(ConverterRun& run) {
  // The packed rows wait in the scratch file until every descriptor, which
  // needs its bitmap's checksum, has been written.
  ScratchFile scratch;
  PSION_TRY(scratch.Create("inkpack"));
  PSION_TRY(run.output.Write(run.pic.Header()));
  for (int64_t index = 1; index <= run.bitmap_count; ++index) {
    PSION_TRY(ConvertBitmap(run, scratch, index));
  }
  PSION_TRY(run.console.WriteLine({kReport, "Header written."}));
  return WriteDataArea(run, scratch);
}

}  // namespace

Status RunConverter(Console& console, const std::optional<std::string>& argument) {
  PSION_TRY(console.WriteLine({}));
  PSION_TRY(console.WriteLine({kReport, "Inkpack"}));
  if (!argument) return console.ShowHelp(kInkpackHelp);
  ConverterRun run(console);
  PSION_TRY(OpenFiles(run, *argument));
  PSION_TRY(RefuseEmptyInput(run));
  PSION_TRY(AskMode(run));
  if (!run.varying_sizes) PSION_TRY(AskUniformShape(run));
  PSION_TRY(Convert(run));
  return console.FinishAndWait();
}

}  // namespace psion
