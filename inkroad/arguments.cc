#include "inkroad/arguments.h"

#include <cctype>
#include <optional>

namespace psion {
namespace {

constexpr size_t kMaxSide = 32767;
constexpr int kMaxJobs = 64;

enum class Id {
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
  kPlanes,
  kMaxPixels,
  kHelp,
  kVersion
};

struct OptionForm {
  std::string_view long_name;
  char short_name;  // 0: none
  Id id;
  bool value;
};
constexpr OptionForm kOptionForms[] = {
    {"fill", 0, Id::kFill, false},
    {"keep", 0, Id::kKeep, false},
    {"dither", 0, Id::kDither, false},
    {"size", 0, Id::kSize, true},
    {"output", 'o', Id::kOutput, true},
    {"directory", 'd', Id::kDirectory, true},
    {"jobs", 'j', Id::kJobs, true},
    {"quiet", 'q', Id::kQuiet, false},
    {"show", 0, Id::kShow, false},
    {"no-show", 0, Id::kNoShow, false},
    {"join", 0, Id::kJoin, true},
    {"planes", 0, Id::kPlanes, true},
    {"max-pixels", 0, Id::kMaxPixels, true},
    {"help", 'h', Id::kHelp, false},
    {"version", 0, Id::kVersion, false},
};

const OptionForm* LongOption(std::string_view name) {
  for (const OptionForm& form : kOptionForms) {
    if (form.long_name == name) return &form;
  }
  return nullptr;
}
const OptionForm* ShortOption(char name) {
  for (const OptionForm& form : kOptionForms) {
    if (form.short_name != 0 && form.short_name == name) return &form;
  }
  return nullptr;
}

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

std::string SetSize(std::string_view text, RoadOptions& options) {
  const size_t x = text.find('x');
  const auto w = x == std::string_view::npos ? std::nullopt : WholeNumber(text.substr(0, x), 99999);
  const auto h =
      x == std::string_view::npos ? std::nullopt : WholeNumber(text.substr(x + 1), 99999);
  if (!w || !h || x > 5 || text.size() - x - 1 > 5) {
    return "--size wants WxH, such as 480x160, not '" + std::string(text) + "'";
  }
  if (*w < 1 || *w > kMaxSide || *h < 1 || *h > kMaxSide) {
    return "--size wants a width and a height from 1 to 32767, not '" + std::string(text) + "'";
  }
  options.target = {static_cast<size_t>(*w), static_cast<size_t>(*h)};
  return "";
}

// What the parse has seen beyond the options themselves.
struct Seen {
  bool fill = false;
  bool keep = false;
  bool size = false;
};

std::string SetValue(Id id, std::string_view value, RoadOptions& options, Seen& seen) {
  switch (id) {
    case Id::kSize:
      seen.size = true;
      return SetSize(value, options);
    case Id::kOutput:
      options.output = value;
      return value.empty() ? "-o wants a file name" : "";
    case Id::kDirectory:
      options.directory = value;
      return value.empty() ? "-d wants a folder" : "";
    case Id::kJoin:
      options.join = value;
      return value.empty() ? "--join wants a file name" : "";
    case Id::kJobs: {
      const auto jobs = WholeNumber(value, kMaxJobs);
      if (!jobs || *jobs < 1)
        return "-j wants a number of pictures at once from 1 to 64, not '" + std::string(value) +
               "'";
      options.jobs = static_cast<int>(*jobs);
      return "";
    }
    case Id::kPlanes:
      if (value != "1" && value != "2")
        return "--planes wants 1 or 2, not '" + std::string(value) + "'";
      options.planes = value[0] - '0';
      return "";
    case Id::kMaxPixels: {
      const auto most = WholeNumber(value, uint64_t{1} << 40);
      if (!most || *most < 1)
        return "--max-pixels wants a whole number of pixels, not '" + std::string(value) + "'";
      options.max_pixels = *most;
      return "";
    }
    default:
      return "";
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

std::string SortOperands(std::vector<std::string> operands, RoadOptions& options) {
  size_t numbers = 0;
  while (numbers < operands.size() && LooksLikeNumber(operands[operands.size() - 1 - numbers]))
    ++numbers;
  if (numbers != 0 && numbers != 2) {
    return "give pictures and either no thresholds or both (a picture named by digits: ./NAME)";
  }
  if (numbers == 2) {
    const std::string& lower = operands[operands.size() - 2];
    const std::string& upper = operands.back();
    const auto l = WholeNumber(lower, 999999999);
    const auto u = WholeNumber(upper, 999999999);
    if (!l || !u || *l < 1 || *l >= *u || *u > 253) {
      return "thresholds must be whole numbers with 0 < LOWER < UPPER < 254, not '" + lower +
             "' and '" + upper + "'";
    }
    options.thresholds = {static_cast<uint8_t>(*l), static_cast<uint8_t>(*u)};
    operands.resize(operands.size() - 2);
  }
  if (operands.empty()) return "no picture given";
  options.pictures = std::move(operands);
  return "";
}

std::string CheckTogether(const RoadOptions& options, const Seen& seen) {
  if (seen.keep && (seen.fill || seen.size)) return "--keep goes with neither --fill nor --size";
  if (!options.output.empty() && !options.directory.empty())
    return "-o and -d go not together: -o names the PIC";
  if (!options.join.empty() && (!options.output.empty() || !options.directory.empty())) {
    return "--join names its PIC itself: it goes with neither -o nor -d";
  }
  if (ToStandardOutput(options) && options.show == ShowChoice::kShow) {
    return "--show and -o - would both write to standard output";
  }
  if (!options.output.empty() && options.pictures.size() > 1) {
    return "-o names one PIC: give one picture, or -d for a folder of PICs";
  }
  return "";
}

// What one argument that starts with "-" did: an error, or none; whether
// it took the next argument as its value; or the action that ends the parse.
struct OptionStep {
  std::string error;
  bool took_next = false;
  std::optional<ParsedRoad::Action> action = std::nullopt;
};

OptionStep TakeOption(std::string_view argument, const std::string_view* next, RoadOptions& options,
                      Seen& seen) {
  const bool is_long = argument[1] == '-';
  const size_t equals = is_long ? argument.find('=') : std::string_view::npos;
  const OptionForm* form =
      is_long ? LongOption(argument.substr(
                    2, equals == std::string_view::npos ? std::string_view::npos : equals - 2))
              : ShortOption(argument[1]);
  if (form == nullptr) return {"unknown option " + std::string(argument)};
  // Appended rather than "--" + name, which MinGW's GCC 12 takes for an
  // overlapping copy (its -Wrestrict false alarm).
  std::string typed = is_long ? "--" : "-";
  if (is_long) {
    typed += form->long_name;
  } else {
    typed += form->short_name;
  }
  const bool attached = equals != std::string_view::npos || (!is_long && argument.size() > 2);
  if (!form->value) {
    if (attached) return {"option " + typed + " takes no value"};
    return {"", false, SetFlag(form->id, options, seen)};
  }
  if (attached) {
    const std::string_view value = is_long ? argument.substr(equals + 1) : argument.substr(2);
    return {SetValue(form->id, value, options, seen)};
  }
  if (next == nullptr) return {typed + " needs " + (form->id == Id::kSize ? "WxH" : "a value")};
  return {SetValue(form->id, *next, options, seen), true};
}

}  // namespace

ParsedRoad ParseRoadArguments(const std::vector<std::string_view>& arguments) {
  ParsedRoad parsed;
  Seen seen;
  std::vector<std::string> operands;
  std::string error;
  for (size_t i = 0; i < arguments.size() && error.empty(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--") {
      operands.insert(operands.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      arguments.end());
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') {
      operands.emplace_back(argument);
      continue;
    }
    const std::string_view* next = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
    const OptionStep step = TakeOption(argument, next, parsed.options, seen);
    if (step.action) {
      parsed.action = *step.action;
      return parsed;
    }
    error = step.error;
    if (step.took_next) ++i;
  }
  if (error.empty()) error = SortOperands(std::move(operands), parsed.options);
  if (error.empty()) error = CheckTogether(parsed.options, seen);
  if (!error.empty()) {
    parsed.action = ParsedRoad::Action::kWrong;
    parsed.error = std::move(error);
    return parsed;
  }
  parsed.options.mode = seen.keep   ? ScaleMode::kKeep
                        : seen.fill ? ScaleMode::kFill
                                    : ScaleMode::kFit;
  return parsed;
}

}  // namespace psion
