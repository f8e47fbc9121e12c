#include "inkpeek/program_file.h"

#include "format/listing.h"
#include "inkpeek/run.h"

namespace psion {

int LocatePicWithin(ByteSource& input, EmbeddedPic& within, std::string& why) {
  within = LocateEmbeddedPic(input);
  if (within.kind == ContainerKind::kNone && within.search != PicSearch::kReadFailed) {
    return kSound;
  }
  switch (within.search) {
    case PicSearch::kFound:
      return kSound;
    case PicSearch::kNone:
      // A sound file, but nothing in it for inkpeek to read, as a file
      // that is no PIC file.
      why = NoPicText(within);
      return kNotDone;
    case PicSearch::kCutShort:
    case PicSearch::kChainBroken:
      why = NoPicText(within);
      return kFaults;
    case PicSearch::kReadFailed:
      break;
  }
  why = "read error";
  return kNotDone;
}

}  // namespace psion
