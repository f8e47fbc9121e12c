#include "inkroad/arguments.h"

#include <cctype>
#include <optional>

#include "naming/colour_name.h"
#include "options/option_table.h"

namespace psion {
namespace {

constexpr size_t kMaxSide = 32767;
constexpr int kMaxJobs = 64;

// The options, numbered for the table.
enum Id {
  kFill,
  kKeep,
  kDither,
  kSize,
  kOutput,
  kDirectory,
  kJobs,
  kQuiet,
  kShow,
  kNoShow,
  kJoin,
  kTiles,
  kBackground,
  kKey,
  kIcon,
  kIconBoth,
  kMask,
  kPlanes,
  kFor,
  kGrays,
  kMaxPixels,
  kHelp,
  kVersion
};

constexpr OptionForm kOptionForms[] = {
    {"fill", 0, Id::kFill},
    {"keep", 0, Id::kKeep},
    {"dither", 0, Id::kDither},
    {"size", 0, Id::kSize, true},
    {"output", 'o', Id::kOutput, true},
    {"directory", 'd', Id::kDirectory, true},
    {"jobs", 'j', Id::kJobs, true},
    {"quiet", 'q', Id::kQuiet},
    {"show", 0, Id::kShow},
    {"no-show", 0, Id::kNoShow},
    {"join", 0, Id::kJoin, true},
    {"tiles", 0, Id::kTiles, true},
    {"background", 0, Id::kBackground, true},
    {"key", 0, Id::kKey, true},
    {"icon", 0, Id::kIcon},
    {"icon-both", 0, Id::kIconBoth},
    {"mask", 0, Id::kMask},
    {"planes", 0, Id::kPlanes, true},
    {"for", 0, Id::kFor, true},
    {"grays", 0, Id::kGrays, true},
    {"max-pixels", 0, Id::kMaxPixels, true},
    {"help", 'h', Id::kHelp, false, true},
    {"version", 0, Id::kVersion, false, true},
};

// A whole number of digits alone, at most `max`.
std::optional<uint64_t> WholeNumber(std::string_view text, uint64_t max) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

// A WxH value of `option` (--size, --tiles) into `shape`; the refusal else.
Status SetShape(std::string_view option, std::string_view example, std::string_view text,
                PictureShape& shape) {
  const size_t x = text.find('x');
  const auto w = x == std::string_view::npos ? std::nullopt : WholeNumber(text.substr(0, x), 99999);
  const auto h =
      x == std::string_view::npos ? std::nullopt : WholeNumber(text.substr(x + 1), 99999);
  if (!w || !h || x > 5 || text.size() - x - 1 > 5) {
    return Status::Refused(std::string(option) + " wants WxH, such as " + std::string(example) +
                           ", not '" + std::string(text) + "'");
  }
  if (*w < 1 || *w > kMaxSide || *h < 1 || *h > kMaxSide) {
    return Status::Refused(std::string(option) +
                           " wants a width and a height from 1 to 32767, not '" +
                           std::string(text) + "'");
  }
  shape = {static_cast<size_t>(*w), static_cast<size_t>(*h)};
  return Status::Ok();
}

// A colour of `option` (--background, --key) into `rgb`; the refusal else.
Status SetColour(std::string_view option, std::string_view text, Rgb& rgb) {
  const std::optional<Rgb> named = ColourNamed(text);
  if (!named) {
    return Status::Refused(std::string(option) + " wants a colour (" + std::string(kColourForms) +
                           "), not '" + std::string(text) + "'");
  }
  rgb = *named;
  return Status::Ok();
}

// What the parse has seen beyond the options themselves.
struct Seen {
  bool fill = false;
  bool keep = false;
  bool size = false;
  bool planes = false;
  bool grays = false;
  bool thresholds = false;
};

Status SetMachine(std::string_view name, RoadOptions& options) {
  const Machine* machine = FindMachine(name);
  if (machine == nullptr) {
    return Status::Refused("--for knows " + MachineNames() + "; not '" + std::string(name) + "'");
  }
  options.machine = machine;
  return Status::Ok();
}

// Frames and joined sprites are never enlarged unless a size is asked for:
// --tiles cuts the picture at its own size, --join fits each picture to
// the screen only where it is larger. Alone a picture is fitted, up or down.
ScaleMode ModeOf(const RoadOptions& options, const Seen& seen) {
  if (options.icon != IconKind::kNone) return seen.fill ? ScaleMode::kFill : ScaleMode::kFit;
  if (seen.keep) return ScaleMode::kKeep;
  if (seen.fill) return ScaleMode::kFill;
  if (seen.size) return ScaleMode::kFit;
  if (CutsTiles(options)) return ScaleMode::kKeep;
  return options.join.empty() ? ScaleMode::kFit : ScaleMode::kShrinkToFit;
}

// A name that may not be empty: -o's, -d's, --join's.
Status SetName(std::string_view value, std::string& name, std::string_view wanted) {
  name = value;
  return value.empty() ? Status::Refused(std::string(wanted)) : Status::Ok();
}

Status SetValue(Id id, std::string_view value, RoadOptions& options, Seen& seen) {
  switch (id) {
    case Id::kSize:
      seen.size = true;
      return SetShape("--size", "480x160", value, options.target);
    case Id::kTiles:
      return SetShape("--tiles", "64x64", value, options.tiles);
    case Id::kBackground:
      return SetColour("--background", value, options.backdrop.background);
    case Id::kKey:
      return SetColour("--key", value, options.backdrop.key.emplace());
    case Id::kOutput:
      return SetName(value, options.output, "-o wants a file name");
    case Id::kDirectory:
      return SetName(value, options.directory, "-d wants a folder");
    case Id::kJoin:
      return SetName(value, options.join, "--join wants a file name");
    case Id::kJobs: {
      const auto jobs = WholeNumber(value, kMaxJobs);
      if (!jobs || *jobs < 1) {
        return Status::Refused("-j wants a number of pictures at once from 1 to 64, not '" +
                               std::string(value) + "'");
      }
      options.jobs = static_cast<int>(*jobs);
      return Status::Ok();
    }
    case Id::kFor:
      return SetMachine(value, options);
    case Id::kGrays:
      seen.grays = true;
      if (value != "4" && value != "16") {
        return Status::Refused("--grays wants 4 or 16, not '" + std::string(value) + "'");
      }
      options.grays = value == "4" ? 4 : 16;
      return Status::Ok();
    case Id::kPlanes:
      seen.planes = true;
      if (value != "1" && value != "2") {
        return Status::Refused("--planes wants 1 or 2, not '" + std::string(value) + "'");
      }
      options.planes = value[0] - '0';
      return Status::Ok();
    case Id::kMaxPixels: {
      const auto most = WholeNumber(value, uint64_t{1} << 40);
      if (!most || *most < 1) {
        return Status::Refused("--max-pixels wants a whole number of pixels, not '" +
                               std::string(value) + "'");
      }
      options.max_pixels = *most;
      return Status::Ok();
    }
    default:
      return Status::Ok();
  }
}

// Sets a flag; returns the action it ends the parse with, if any.
std::optional<ParsedRoad::Action> SetFlag(Id id, RoadOptions& options, Seen& seen) {
  switch (id) {
    case Id::kFill:
      seen.fill = true;
      break;
    case Id::kKeep:
      seen.keep = true;
      break;
    case Id::kDither:
      options.dither = true;
      break;
    case Id::kIcon:
      options.icon = IconKind::kMachine;
      break;
    case Id::kIconBoth:
      options.icon = IconKind::kBoth;
      break;
    case Id::kMask:
      options.mask = true;
      break;
    case Id::kQuiet:
      options.quiet = true;
      break;
    case Id::kShow:
      options.show = ShowChoice::kShow;
      break;
    case Id::kNoShow:
      options.show = ShowChoice::kNoShow;
      break;
    case Id::kHelp:
      return ParsedRoad::Action::kHelp;
    case Id::kVersion:
      return ParsedRoad::Action::kVersion;
    default:
      break;
  }
  return std::nullopt;
}

bool LooksLikeNumber(std::string_view operand) {
  if (operand.empty()) return false;
  const size_t first = operand[0] == '+' || operand[0] == '-' ? 1 : 0;
  return first < operand.size() ? std::isdigit(static_cast<unsigned char>(operand[first])) != 0
                                : operand[0] == '+';
}

Status SortOperands(std::vector<std::string> operands, RoadOptions& options, Seen& seen) {
  size_t numbers = 0;
  while (numbers < operands.size() && LooksLikeNumber(operands[operands.size() - 1 - numbers]))
    ++numbers;
  if (numbers != 0 && numbers != 2) {
    return Status::Refused(
        "give pictures and either no thresholds or both (a picture named by digits: ./NAME)");
  }
  if (numbers == 2) {
    const std::string& lower = operands[operands.size() - 2];
    const std::string& upper = operands.back();
    const auto l = WholeNumber(lower, 999999999);
    const auto u = WholeNumber(upper, 999999999);
    if (!l || !u || *l < 1 || *l >= *u || *u > 253) {
      return Status::Refused(
          "thresholds must be whole numbers with 0 < LOWER < UPPER < 254, not '" + lower +
          "' and '" + upper + "'");
    }
    options.thresholds = {static_cast<uint8_t>(*l), static_cast<uint8_t>(*u)};
    seen.thresholds = true;
    operands.resize(operands.size() - 2);
  }
  if (operands.empty()) return Status::Refused("no picture given");
  options.pictures = std::move(operands);
  return Status::Ok();
}

// An icon is the square of its machine: no other size, no frames.
Status CheckIcon(const RoadOptions& options, const Seen& seen) {
  if (options.icon == IconKind::kNone) return Status::Ok();
  const std::string_view name = options.icon == IconKind::kBoth ? "--icon-both" : "--icon";
  if (seen.size || seen.keep || CutsTiles(options)) {
    return Status::Refused(std::string(name) +
                           " makes the icon's own squares: it goes with neither --size, --keep "
                           "nor --tiles");
  }
  if (options.icon == IconKind::kBoth && seen.planes) {
    return Status::Refused(
        "--icon-both makes a bitmap of one plane and two of two: it goes not "
        "with --planes");
  }
  return Status::Ok();
}

Status CheckTogether(const RoadOptions& options, const Seen& seen) {
  if (seen.keep && (seen.fill || seen.size)) {
    return Status::Refused("--keep goes with neither --fill nor --size");
  }
  if (!options.output.empty() && !options.directory.empty()) {
    return Status::Refused("-o and -d go not together: -o names the PIC");
  }
  if (!options.join.empty() && (!options.output.empty() || !options.directory.empty())) {
    return Status::Refused("--join names its PIC itself: it goes with neither -o nor -d");
  }
  if (ToStandardOutput(options) && options.show == ShowChoice::kShow) {
    return Status::Refused("--show and -o - would both write to standard output");
  }
  if (!options.output.empty() && options.pictures.size() > 1) {
    return Status::Refused("-o names one PIC: give one picture, or -d for a folder of PICs");
  }
  return CheckIcon(options, seen);
}

// The Series 3 family's PICs: the machine's planes unless --planes asks for
// fewer; a machine of two tones has no gray plane to show.
Status ApplyPicMachine(RoadOptions& options, const Seen& seen) {
  const Machine& machine = *options.machine;
  if (options.mask) {
    return Status::Refused(
        "--mask is for the Series 5 family's MBMs (--for series5, series5mx, "
        "revo, series7 or netbook); the " +
        std::string(machine.title) + "'s PIC holds no mask");
  }
  if (seen.grays) {
    return Status::Refused(
        "--grays is for the Series 5 family's grays (--for series5, series5mx "
        "or revo); the " +
        std::string(machine.title) + " reads PICs of " + std::string(MachineShows(machine)));
  }
  if (!seen.planes) options.planes = static_cast<int>(machine.planes);
  if (options.planes > static_cast<int>(machine.planes)) {
    return Status::Refused("--planes 2: the " + std::string(machine.title) +
                           " shows black and white alone; give --planes 1 or none");
  }
  return Status::Ok();
}

// The Series 5 family's MBMs: their even grays (or the palette's) leave
// nothing for planes or thresholds to say. Their icons carry masks.
Status ApplyMbmMachine(RoadOptions& options, const Seen& seen) {
  const Machine& machine = *options.machine;
  const std::string title(machine.title);
  if (options.icon == IconKind::kBoth) {
    return Status::Refused("--icon-both makes the Series 3 family's icons, in a PIC; the " + title +
                           "'s icon is --icon's, an MBM of 24, 32 and 48 pixels with their masks");
  }
  if (options.icon == IconKind::kMachine) options.mask = true;
  if (seen.planes) {
    return Status::Refused("--planes is for the Series 3 family's PICs; the " + title +
                           " reads MBMs" + (machine.color ? "" : " (--grays 4 for 2-bit bitmaps)"));
  }
  if (seen.grays && machine.color) {
    return Status::Refused(
        "--grays is for the Series 5 family's grays (--for series5, series5mx "
        "or revo); the " +
        title + " shows 256 colours");
  }
  if (seen.thresholds) {
    const std::string shows = machine.color ? "256 colours: each pixel becomes the palette's "
                                              "nearest colour"
                                            : std::to_string(options.grays) +
                                                  " grays: the picture's gray is quantised to "
                                                  "even levels";
    return Status::Refused("thresholds mean nothing for the " + title + "'s " + shows +
                           "; give no LOWER UPPER");
  }
  return Status::Ok();
}

// The machine's screen unless --size is given, and what its file holds.
Status ApplyMachine(RoadOptions& options, const Seen& seen) {
  const Machine& machine = *options.machine;
  if (!seen.size) options.target = {machine.width, machine.height};
  return machine.file == MachineFile::kPic ? ApplyPicMachine(options, seen)
                                           : ApplyMbmMachine(options, seen);
}

// Takes one option of the command line, in the order given.
Status TakeOption(const GivenOption& given, ParsedRoad& parsed, Seen& seen) {
  const Id id = static_cast<Id>(given.id);
  if (const auto action = SetFlag(id, parsed.options, seen)) parsed.action = *action;
  return SetValue(id, given.value, parsed.options, seen);
}

}  // namespace

Status ParseRoadArguments(const std::vector<std::string_view>& arguments, ParsedRoad& parsed) {
  CommandLine line;
  std::string why;
  if (!ReadCommandLine(arguments, kOptionForms, line, &why)) return Status::Refused(why);
  Seen seen;
  for (const GivenOption& given : line.options) {
    PSION_TRY(TakeOption(given, parsed, seen));
    // Help and version end the reading, and are the last option read.
    if (parsed.action != ParsedRoad::Action::kRun) return Status::Ok();
  }
  PSION_TRY(SortOperands({line.operands.begin(), line.operands.end()}, parsed.options, seen));
  PSION_TRY(CheckTogether(parsed.options, seen));
  PSION_TRY(ApplyMachine(parsed.options, seen));
  parsed.options.mode = ModeOf(parsed.options, seen);
  // An icon is loaded for its largest square.
  if (parsed.options.icon == IconKind::kBoth) parsed.options.target = {48, 48};
  if (parsed.options.icon == IconKind::kMachine) {
    const size_t side = parsed.options.planes == 1 && !MakesMbm(parsed.options) ? 24 : 48;
    parsed.options.target = {side, side};
  }
  return Status::Ok();
}

}  // namespace psion
