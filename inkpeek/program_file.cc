#include "inkpeek/program_file.h"

#include "format/listing.h"

namespace psion {

Status LocatePicWithin(ByteSource& input, EmbeddedPic& within) {
  within = LocateEmbeddedPic(input);
  if (within.kind == ContainerKind::kNone && within.search != PicSearch::kReadFailed) {
    return Status::Ok();
  }
  switch (within.search) {
    case PicSearch::kFound:
      return Status::Ok();
    case PicSearch::kNone:
      // A sound file, but nothing in it for inkpeek to read, as a file
      // that is no PIC file.
    case PicSearch::kCutShort:
    case PicSearch::kChainBroken:
      return Status::Refused(NoPicText(within));
    case PicSearch::kReadFailed:
      break;
  }
  return Status::Refused("read error");
}

bool BrokenBeforeItsPic(const EmbeddedPic& within) {
  return within.kind != ContainerKind::kNone &&
         (within.search == PicSearch::kCutShort || within.search == PicSearch::kChainBroken);
}

}  // namespace psion
