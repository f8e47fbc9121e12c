#include "options/option_table.h"

namespace psion {
namespace {

const OptionForm* LongForm(std::span<const OptionForm> forms, std::string_view name) {
  for (const OptionForm& form : forms) {
    if (!form.long_name.empty() && form.long_name == name) return &form;
  }
  return nullptr;
}

const OptionForm* ShortForm(std::span<const OptionForm> forms, char name) {
  for (const OptionForm& form : forms) {
    if (form.short_name != 0 && form.short_name == name) return &form;
  }
  return nullptr;
}

// Where the reading stands: the arguments, the next one to read, and
// whether an option that ends it has been read.
struct Reader {
  std::span<const std::string_view> arguments;
  size_t next = 0;
  bool ended = false;

  // The next argument as an option's value, taking it; null when none is left.
  const std::string_view* TakeNext() {
    return next < arguments.size() ? &arguments[next++] : nullptr;
  }
};

bool Refuse(std::string text, std::string* why) {
  *why = std::move(text);
  return false;
}

// Reads "--name", "--name=VALUE" or "--name VALUE".
bool ReadLong(std::string_view argument, std::span<const OptionForm> forms, Reader& reader,
              CommandLine& line, std::string* why) {
  const std::string_view body = argument.substr(2);
  const size_t equals = body.find('=');
  const OptionForm* form = LongForm(forms, body.substr(0, equals));
  if (form == nullptr) return Refuse("unrecognized option '" + std::string(argument) + "'", why);
  // Appended rather than "--" + name, which MinGW's GCC 12 takes for an
  // overlapping copy (its -Wrestrict false alarm).
  std::string typed = "--";
  typed += form->long_name;
  GivenOption given{form->id, typed, {}};
  if (!form->takes_value) {
    if (equals != std::string_view::npos) {
      return Refuse("option '" + typed + "' takes no value", why);
    }
  } else if (equals != std::string_view::npos) {
    given.value = body.substr(equals + 1);
  } else if (const std::string_view* value = reader.TakeNext()) {
    given.value = *value;
  } else {
    return Refuse("option '" + typed + "' needs a value", why);
  }
  line.options.push_back(std::move(given));
  reader.ended = form->ends;
  return true;
}

// Reads a group of short options, "-x", "-xy", "-xVALUE" or "-x VALUE":
// the first that takes a value takes the rest of the argument, or the next.
bool ReadShort(std::string_view argument, std::span<const OptionForm> forms, Reader& reader,
               CommandLine& line, std::string* why) {
  for (size_t i = 1; i < argument.size() && !reader.ended; ++i) {
    const OptionForm* form = ShortForm(forms, argument[i]);
    if (form == nullptr) {
      return Refuse("invalid option -- '" + std::string(1, argument[i]) + "'", why);
    }
    GivenOption given{form->id, std::string("-") + form->short_name, {}};
    reader.ended = form->ends;
    if (!form->takes_value) {
      line.options.push_back(std::move(given));
      continue;
    }
    if (i + 1 < argument.size()) {
      given.value = argument.substr(i + 1);
    } else if (const std::string_view* value = reader.TakeNext()) {
      given.value = *value;
    } else {
      return Refuse("option '" + given.typed + "' needs a value", why);
    }
    line.options.push_back(std::move(given));
    return true;
  }
  return true;
}

}  // namespace

bool ReadCommandLine(std::span<const std::string_view> arguments, std::span<const OptionForm> forms,
                     CommandLine& line, std::string* why) {
  Reader reader{arguments};
  while (reader.next < arguments.size() && !reader.ended) {
    const std::string_view argument = arguments[reader.next++];
    if (argument == "--") {
      line.operands.insert(line.operands.end(), arguments.begin() + reader.next, arguments.end());
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') {
      line.operands.push_back(argument);
      continue;
    }
    const bool read = argument[1] == '-' ? ReadLong(argument, forms, reader, line, why)
                                         : ReadShort(argument, forms, reader, line, why);
    if (!read) return false;
  }
  return true;
}

}  // namespace psion
