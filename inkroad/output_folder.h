// The folder of -d, looked at once before any picture is read: a folder
// that cannot take the PICs would fail every picture alike, after the
// work of decoding each.
#pragma once

#include <string>

#include "platform/status.h"

namespace psion {

// Refuses, in words, a `folder` that cannot take the PICs: it is not there,
// is not a folder, or the user may not make files in it; or it cannot be
// looked at.
Status CheckOutputFolder(const std::string& folder);

}  // namespace psion
