// Whether the machine's file can hold a picture's bitmaps, and when it
// cannot, why, in the words that inkroad and the page both say after the
// picture's name. The words are the core's; a face wraps them as it
// reports (inkroad in a refusal, the page in its message).
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "imaging/scale_plan.h"
#include "road/machine_bitmaps.h"

namespace psion {

// Whether a PIC holds `count` bitmaps of `shape`; else false, and `why`
// says which limit it breaks.
[[nodiscard]] bool PicHolds(PictureShape shape, size_t count, std::string* why);

// Whether an MBM of rule's depth holds `count` pictures of `shape`, each
// with its mask when rule.mask asks; else false, and `why` says why.
[[nodiscard]] bool MbmHolds(PictureShape shape, size_t count, const BitmapRule& rule,
                            std::string* why);

// Whether the file of rule's kind holds `count` pictures of `shape`: for a
// PIC, rule.planes bitmaps each; else false, and `why` says why.
[[nodiscard]] bool FileHolds(PictureShape shape, size_t count, const BitmapRule& rule,
                             std::string* why);

// Whether the one file of --join holds the `bitmaps` bitmaps of
// `pictures`; else false, and `why` says why.
[[nodiscard]] bool JoinedFileHolds(std::span<const RoadPlanes> pictures, size_t bitmaps,
                                   const BitmapRule& rule, std::string* why);

}  // namespace psion
