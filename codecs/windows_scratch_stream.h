// A COM stream over a file of its own in the temporary folder, for an
// encoder that writes a whole file before it can be handed on (WIC's PNG
// encoder): the file, not memory, holds it, so that memory stays bounded
// whatever the picture. Nobody else may open the file, and the system
// removes it when the stream is released, however the process ends.
#pragma once

#include <objidl.h>

#include <string>

#include "codecs/windows_wic.h"

namespace psion {

// A new, empty stream that reads, writes, seeks and sizes as a file does;
// null when the file cannot be made, `error` then saying why.
ComPtr<IStream> MakeScratchStream(std::string& error);

}  // namespace psion
