// The folder of -d, looked at once before any picture is read: a folder
// that cannot take the PICs would fail every picture alike, after the
// work of decoding each.
#pragma once

#include <string>

namespace psion {

// Why no PIC can be made in `folder`: it is not there, is not a folder, or
// the user may not make files in it; or the reason it cannot be looked at.
// Empty when it can take them.
std::string OutputFolderFault(const std::string& folder);

}  // namespace psion
