#include "codecs/jpeg_shrink.h"

namespace psion {

int ShrinkEighths(PictureShape stored, PictureShape wanted) {
  for (int eighths = 1; eighths < 8; ++eighths) {
    if (ShrunkSide(stored.width, eighths) >= wanted.width &&
        ShrunkSide(stored.height, eighths) >= wanted.height) {
      return eighths;
    }
  }
  return 8;
}

}  // namespace psion
