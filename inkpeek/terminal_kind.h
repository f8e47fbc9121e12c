// What the terminal that TERM names can show of a drawing, where libchafa's
// own detection would assume colours that the terminal does not have.
#pragma once

#include <string_view>

namespace psion {

enum class TerminalKind {
  kPlain,    // no escape sequences at all: plain ASCII characters
  kInverse,  // ASCII characters and inverse video, no colours (the DEC VTs)
  kDetected  // what libchafa detects from the environment
};

// `term` is TERM's value, or nullptr when it is not set. Unset, empty and
// "dumb" are plain; "vt" and a digit (vt52, vt100, vt220, ...) inverse.
TerminalKind TerminalKindOf(const char* term);

}  // namespace psion
