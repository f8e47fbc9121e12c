/*
 * Splits a gray-scale file into two files of equal length, a block at a time. RunSlicer keeps the
 * files and thresholds in one SlicerRun and passes it through the steps in a fixed order: open and
 * create the files, ask for the thresholds, then slice. Each step returns a Status, so a refusal
 * or a failure in one keeps the later ones from running.
 */
#include "tonesift/slicer.h"

#include "dialogue/number_reply.h"
#include "imaging/slice.h"
#include "imaging/thresholds.h"
#include "naming/names.h"
#include "platform/file_io.h"
#include "platform/folder_separators.h"
#include "tonesift/help_text.h"

namespace psion {
namespace {

// The values of one run, passed from step to step.
struct SlicerRun {
  explicit SlicerRun(Console& c) : console(c) {}

  Console& console;
  InputFile input;
  OutputFile black;
  OutputFile gray;
  Thresholds thresholds;
};

// Ends the run after a message that refused the input.
Status EndWith(SlicerRun& run, std::initializer_list<std::string_view> message) {
  PSION_TRY(run.console.WriteLine(message));
  // This status travels back through OpenFiles to RunSlicer, which must stop on it: after a
  // refusal there are no planes to write to.
  return run.console.FinishAndWait();
}

Status OpenFiles(SlicerRun& run, const std::string& typed) {
  const std::string shown = UpperCase(typed);
  PSION_TRY(run.console.WriteLine({kReport, "Input file is:  ", shown}));
  if (!run.input.Open(typed).ok()) return EndWith(run, {kError, "File ", shown, " not found."});
  const DerivedName black = DeriveName(typed, ".BLK", FolderSeparators());
  const DerivedName gray = DeriveName(typed, ".GRY", FolderSeparators());
  // Creating a plane must never truncate the input itself.
  bool same_as_black = false;
  bool same_as_gray = false;
  // A .PIC input is refused below by its name alone, so comparing files is needed only for other
  // names. Both comparisons come before either Create, because creating a plane over the input
  // would destroy it.
  if (!HasPicExtension(typed, FolderSeparators())) {
    PSION_TRY(run.input.IsSameFileAs(black.on_disk, same_as_black));
    PSION_TRY(run.input.IsSameFileAs(gray.on_disk, same_as_gray));
  }
  if (HasPicExtension(typed, FolderSeparators()) || same_as_black || same_as_gray) {
    return EndWith(run, {kError, "Change extension of input file name!"});
  }
  PSION_TRY(run.black.Create(black.on_disk));
  PSION_TRY(run.gray.Create(gray.on_disk));
  return run.console.WriteLine({kReport, "Output files are: ", black.shown, " and ", gray.shown});
}

Status AskThreshold(SlicerRun& run, const std::string& prompt, uint8_t& value,
                    Where where = Where::Here()) {
  int32_t reply = 0;
  PSION_TRY(run.console.PromptNumber(prompt, reply, where));
  // The reply is narrowed to a byte here, so CheckThresholds judges the stored byte and not the
  // number as typed.
  value = Low8(reply);
  return Status::Ok();
}

// Asks until lower and upper are both accepted. A lower threshold of 253
// leaves no upper one between it and 254, so it is asked again at once.
Status AskThresholds(SlicerRun& run) {
  Thresholds& t = run.thresholds;
  t = Thresholds{};
  // The check comes before the question, so the question appears only because the default lower
  // value is refused. The upper value is not settled yet; only kLower keeps this loop going.
  while (CheckThresholds(t.lower, t.upper) == ThresholdFault::kLower) {
    PSION_TRY(
        AskThreshold(run, " >>> Enter the lower slicing threshold ( > 0,  < 255):  ", t.lower));
  }
  const std::string upper_prompt =
      " >>> Enter the upper slicing threshold ( > " + Decimal(t.lower) + ", < 255):  ";
  while (CheckThresholds(t.lower, t.upper) != ThresholdFault::kNone) {
    PSION_TRY(AskThreshold(run, upper_prompt, t.upper));
  }
  return Status::Ok();
}

Status SliceFile(SlicerRun& run) {
  AlignedBuffer pixels(kFileBufferSize);
  AlignedBuffer black(kFileBufferSize);
  AlignedBuffer gray(kFileBufferSize);
  for (;;) {
    size_t got = 0;
    PSION_TRY(run.input.ReadSome(pixels.span(), got));
    if (got == 0) return Status::Ok();
    // Only the first `got` bytes are fresh: a short last block leaves older pixels behind it,
    // which must not reach the planes.
    SlicePixels(pixels.span().first(got), run.thresholds, black.span(), gray.span());
    PSION_TRY(run.black.Write(black.span().first(got)));
    PSION_TRY(run.gray.Write(gray.span().first(got)));
  }
}

}  // namespace

Status RunSlicer(Console& console, const std::optional<std::string>& argument) {
  PSION_TRY(console.WriteLine({}));
  PSION_TRY(console.WriteLine({kReport, "Tonesift"}));
  if (!argument) return console.ShowHelp(kTonesiftHelp);
  SlicerRun run(console);
  PSION_TRY(OpenFiles(run, *argument));
  PSION_TRY(AskThresholds(run));
  int64_t size = 0;
  PSION_TRY(run.input.Size(size));
  PSION_TRY(console.WriteLine({kReport, "There are ", Decimal(size), " bytes in the file"}));
  PSION_TRY(SliceFile(run));
  // Closing here rather than leaving it to the end of scope lets a failed close become the status
  // of the run.
  PSION_TRY(run.input.Close());
  PSION_TRY(run.black.Close());
  PSION_TRY(run.gray.Close());
  return console.FinishAndWait();
}

}  // namespace psion
