// Where a PIC will be written, as the system knows the place: its folder by
// that folder's identity, and its last name as the folder compares names.
// A PIC is put in place by renaming (platform/picture_file.h), which
// replaces the folder's entry of that name, so two names of the run are one
// PIC exactly when they are one entry of one folder, however spelled
// ("A.PIC", "./A.PIC", "sub/../A.PIC", a link to the folder).
#pragma once

#include <string>

#include "platform/status.h"
#include "platform/system_file.h"

namespace psion {

struct PicTarget {
  std::string pic;            // as the run names it
  bool folder_known = false;  // the folder is there, and `folder` is it
  FileId folder;
  std::string name;  // the last name, without the folder part
};

// Looks at the folder of `pic` through the platform (the fault seam). A
// folder that is not there leaves folder_known false; any other failure to
// look is one.
Status LookAtPicTarget(const std::string& pic, PicTarget& target);

// Whether the two PICs would be one file: one entry of one folder; where a
// folder is not known, the same spelling.
bool SameTarget(const PicTarget& a, const PicTarget& b);

}  // namespace psion
