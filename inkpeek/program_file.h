// A Series 3 program file (an OPL application or module, a program image)
// as inkpeek reads it: the PIC inside it, checked, listed and drawn as any
// PIC file; one that holds none is told so.
#pragma once

#include <string>

#include "format/byte_source.h"
#include "format/embedded_pic.h"

namespace psion {

// Looks in `input` for a program file's PIC and sets `within`. Returns
// kSound when `input` is no program file (within.kind is kNone) or its PIC
// is found; else, with the reason in `why`, kNotDone for a file that holds
// no PIC or cannot be read, and kFaults for one that ends or breaks before
// a PIC: its faults are all that can be told of it.
int LocatePicWithin(ByteSource& input, EmbeddedPic& within, std::string& why);

}  // namespace psion
