#include "inkpeek/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_text.h"

namespace psion {
namespace {

using Action = ParsedArguments::Action;

// The command line read, with its refusal in words (empty when read).
struct Parsed : ParsedArguments {
  std::string error;
};

Parsed Parse(const std::vector<std::string_view>& arguments) {
  Parsed parsed;
  const Status read = ParseArguments(arguments, parsed);
  if (!read.ok()) parsed.error = StatusText(read);
  return parsed;
}

// The options as text: "show width=40 pairs=none files=a,b output=x.png".
std::string Describe(const Options& o) {
  std::string text;
  if (o.show) text += "show ";
  if (o.width) text += "width=" + std::to_string(*o.width) + " ";
  if (o.pairing == PairingMode::kNone) text += "pairs=none ";
  if (o.pairing == PairingMode::kAll) text += "pairs=all ";
  text += "files=";
  for (size_t i = 0; i < o.files.size(); ++i) text += (i ? "," : "") + o.files[i];
  if (o.output) text += " output=" + *o.output;
  return text;
}

TEST(ParseArguments, Accepts) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string options;
  };
  const Case cases[] = {
      {{"a.pic"}, "files=a.pic"},
      {{"a.pic", "b.pic", "c"}, "files=a.pic,b.pic,c"},
      {{"a.pic", "out.png"}, "files=a.pic output=out.png"},
      {{"a.pic", "OUT.PNG"}, "files=a.pic output=OUT.PNG"},
      {{"a.pic", "x.Pbm"}, "files=a.pic output=x.Pbm"},
      {{"a.pic", "x.pgm"}, "files=a.pic output=x.pgm"},
      {{"a.pic", "x.pnm"}, "files=a.pic output=x.pnm"},
      {{"a.pic", "-"}, "files=a.pic output=-"},
      {{"-s", "a.pic"}, "show files=a.pic"},
      {{"--show", "a.pic", "out.png"}, "show files=a.pic output=out.png"},
      {{"-w", "40", "-s", "a.pic"}, "show width=40 files=a.pic"},
      {{"-w40", "a.pic"}, "width=40 files=a.pic"},
      {{"-sw40", "a.pic"}, "show width=40 files=a.pic"},
      {{"--width", "7", "a.pic"}, "width=7 files=a.pic"},
      {{"--width=7", "a.pic"}, "width=7 files=a.pic"},
      {{"-p", "none", "a.pic"}, "pairs=none files=a.pic"},
      {{"-pall", "a.pic"}, "pairs=all files=a.pic"},
      {{"--pairs=auto", "a.pic"}, "files=a.pic"},
      {{"--pairs", "all", "a.pic"}, "pairs=all files=a.pic"},
      {{"a.pic", "-s"}, "show files=a.pic"},
      {{"--", "-s", "-w"}, "files=-s,-w"},
      {{"-s", "--", "--x.pic", "out.pgm"}, "show files=--x.pic output=out.pgm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const Parsed parsed = Parse(c.arguments);
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.action, Action::kRun);
    EXPECT_EQ(Describe(parsed.options), c.options);
  }
}

TEST(ParseArguments, HelpAndVersion) {
  EXPECT_EQ(Parse({"--help"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"-h", "--bogus"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"a.pic", "-V"}).action, Action::kVersion);
  EXPECT_EQ(Parse({"--version"}).action, Action::kVersion);
  EXPECT_EQ(Parse({"-sV"}).action, Action::kVersion);
}

TEST(ParseArguments, Refuses) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{}, "missing FILE"},
      {{"out.png"}, "missing FILE: 'out.png' looks like an OUTPUT; name the PIC FILE before it"},
      {{"-s", "PHOTO.PGM"},
       "missing FILE: 'PHOTO.PGM' looks like an OUTPUT; name the PIC FILE before it"},
      {{"-"}, "missing FILE: '-' looks like an OUTPUT; name the PIC FILE before it"},
      {{"--", "-"}, "missing FILE: '-' looks like an OUTPUT; name the PIC FILE before it"},
      {{"a.pic", "b.pic", "out.png"}, "an OUTPUT takes exactly one FILE"},
      {{"-x", "a.pic"}, "invalid option -- 'x'"},
      {{"--shows", "a.pic"}, "unrecognized option '--shows'"},
      {{"--show=yes", "a.pic"}, "option '--show' takes no value"},
      {{"a.pic", "-w"}, "option '-w' needs a value"},
      {{"a.pic", "--pairs"}, "option '--pairs' needs a value"},
      {{"-w", "0", "a.pic"}, "invalid width '0' for -w"},
      {{"-w", "-", "a.pic"}, "invalid width '-' for -w"},
      {{"-w", "12x", "a.pic"}, "invalid width '12x' for -w"},
      {{"--width=-3", "a.pic"}, "invalid width '-3' for --width"},
      {{"--width", "65536", "a.pic"}, "invalid width '65536' for --width"},
      {{"-p", "some", "a.pic"}, "invalid mode 'some' for -p (auto, none or all)"},
      {{"-s", "a.pic", "-"}, "--show and the OUTPUT - would both write to standard output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(Parse(c.arguments).error, c.error);
  }
}

}  // namespace
}  // namespace psion
