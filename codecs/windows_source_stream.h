// A COM stream that reads a ByteSource, for the imaging component's
// decoders: they read the picture's file where they need it, as the Linux
// decoders do, instead of a copy of it in memory. It only reads.
#pragma once

#include <objidl.h>

#include "codecs/windows_wic.h"
#include "format/byte_source.h"

namespace psion {

// A stream over `source`, which must outlive it, at its start. A read that
// the source fails fails with E_FAIL.
ComPtr<IStream> MakeSourceStream(ByteSource& source);

}  // namespace psion
