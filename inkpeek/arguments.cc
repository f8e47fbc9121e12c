#include "inkpeek/arguments.h"

#include <charconv>

namespace psion {
namespace {

using Action = ParsedArguments::Action;

constexpr int kMaxWidth = 65535;

ParsedArguments Refuse(std::string error) {
  ParsedArguments parsed;
  parsed.action = Action::kRefused;
  parsed.error = std::move(error);
  return parsed;
}

bool ParseWidth(std::string_view text, std::optional<int>& width) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxWidth) {
    return false;
  }
  width = value;
  return true;
}

bool ParsePairing(std::string_view text, PairingMode& mode) {
  if (text == "auto")
    mode = PairingMode::kAuto;
  else if (text == "none")
    mode = PairingMode::kNone;
  else if (text == "all")
    mode = PairingMode::kAll;
  else
    return false;
  return true;
}

// Takes the value of an option that needs one ('w' or 'p'); the option is
// named as typed for the message.
std::string TakeValue(char option, std::string_view value, std::string_view typed,
                      Options& options) {
  if (option == 'w' && !ParseWidth(value, options.width)) {
    return "invalid width '" + std::string(value) + "' for " + std::string(typed);
  }
  if (option == 'p' && !ParsePairing(value, options.pairing)) {
    return "invalid mode '" + std::string(value) + "' for " + std::string(typed) +
           " (auto, none or all)";
  }
  return {};
}

// The short letter of a long option, or 0.
char ShortFor(std::string_view name) {
  if (name == "show") return 's';
  if (name == "width") return 'w';
  if (name == "pairs") return 'p';
  if (name == "help") return 'h';
  if (name == "version") return 'V';
  return 0;
}

bool NeedsValue(char option) { return option == 'w' || option == 'p'; }

// What one argument that starts with "-" (and is not "-" or "--") did: an
// error, or empty; whether it took the next argument as its value; or an
// action that ends the parsing.
struct OptionStep {
  std::string error;
  bool took_next = false;
  std::optional<Action> action = std::nullopt;
};

OptionStep Done(std::string error = {}) { return {std::move(error), false}; }
OptionStep TookNext(std::string error) { return {std::move(error), true}; }
OptionStep Act(Action action) { return {{}, false, action}; }

OptionStep LongOption(std::string_view argument, const std::string_view* next, Options& options) {
  const std::string_view body = argument.substr(2);
  const size_t equals = body.find('=');
  const std::string_view name = body.substr(0, equals);
  const char option = ShortFor(name);
  const std::string typed = "--" + std::string(name);
  if (option == 0) return Done("unrecognized option '" + std::string(argument) + "'");
  if (!NeedsValue(option)) {
    if (equals != std::string_view::npos) return Done("option '" + typed + "' takes no value");
    if (option == 'h') return Act(Action::kHelp);
    if (option == 'V') return Act(Action::kVersion);
    options.show = true;
    return Done();
  }
  if (equals != std::string_view::npos) {
    return Done(TakeValue(option, body.substr(equals + 1), typed, options));
  }
  if (next == nullptr) return Done("option '" + typed + "' needs a value");
  return TookNext(TakeValue(option, *next, typed, options));
}

OptionStep ShortOptions(std::string_view argument, const std::string_view* next, Options& options) {
  for (size_t i = 1; i < argument.size(); ++i) {
    const char option = argument[i];
    const std::string typed = std::string("-") + option;
    if (option == 's') {
      options.show = true;
    } else if (option == 'h') {
      return Act(Action::kHelp);
    } else if (option == 'V') {
      return Act(Action::kVersion);
    } else if (!NeedsValue(option)) {
      return Done("invalid option -- '" + std::string(1, option) + "'");
    } else if (i + 1 < argument.size()) {
      return Done(TakeValue(option, argument.substr(i + 1), typed, options));
    } else if (next == nullptr) {
      return Done("option '" + typed + "' needs a value");
    } else {
      return TookNext(TakeValue(option, *next, typed, options));
    }
  }
  return Done();
}

ParsedArguments SortOperands(std::vector<std::string> operands, Options options) {
  if (!operands.empty()) {
    if (const auto format = OutputFormatOf(operands.back())) {
      options.output = operands.back();
      options.output_format = *format;
      operands.pop_back();
      if (operands.size() > 1) return Refuse("an OUTPUT takes exactly one FILE");
      // The one name given may well be meant as the FILE: say how it was read.
      if (operands.empty()) {
        return Refuse("missing FILE: '" + *options.output +
                      "' looks like an OUTPUT; name the PIC FILE before it");
      }
    }
  }
  if (operands.empty()) return Refuse("missing FILE");
  if (options.show && options.output && options.output_format.stream) {
    return Refuse("--show and the OUTPUT - would both write to standard output");
  }
  options.files = std::move(operands);
  ParsedArguments parsed;
  parsed.options = std::move(options);
  return parsed;
}

}  // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> arguments) {
  Options options;
  std::vector<std::string> operands;
  bool options_ended = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument == "-" || argument.empty() || argument[0] != '-') {
      operands.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    const std::string_view* next = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
    const OptionStep step = argument[1] == '-' ? LongOption(argument, next, options)
                                               : ShortOptions(argument, next, options);
    if (!step.error.empty()) return Refuse(step.error);
    if (step.action) {
      ParsedArguments parsed;
      parsed.action = *step.action;
      return parsed;
    }
    if (step.took_next) ++i;
  }
  return SortOperands(std::move(operands), std::move(options));
}

}  // namespace psion
