// A Series 3 program file (an OPL application or module, a program image)
// as inkpeek reads it: the PIC inside it, checked, listed and drawn as any
// PIC file; one that holds none is told so.
#pragma once

#include "format/byte_source.h"
#include "format/embedded_pic.h"
#include "platform/status.h"

namespace psion {

// Looks in `input` for a program file's PIC and sets `within`. Ok when
// `input` is no program file (within.kind is kNone) or its PIC is found;
// else refused in words: a file that holds no PIC, that cannot be read, or
// that ends or breaks before a PIC (BrokenBeforeItsPic).
Status LocatePicWithin(ByteSource& input, EmbeddedPic& within);

// Whether `within` is a program file that ends or breaks before its PIC:
// its faults are all that can be told of it.
bool BrokenBeforeItsPic(const EmbeddedPic& within);

}  // namespace psion
