// A GIF's blocks after its screen descriptor and colour table: extensions
// (0x21) and pictures (0x2C, a descriptor, a colour table, the LZW code
// size) carry their data in sub-blocks of a length byte each, ended by an
// empty one; the trailer (0x3B) ends the file.
#include "web/picture_structure.h"
#include "web/structure_bytes.h"

namespace psion {
namespace {

constexpr size_t kScreenEnd = 13;  // the signature, version and screen descriptor
constexpr size_t kPictureDescriptor = 10;
constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kPicture = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr const char* kCut = "the GIF is cut short: its blocks end before the trailer";

// Bytes of the colour table that `flags` announce.
size_t ColourTable(uint8_t flags) { return (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0; }

// Steps `at` over sub-blocks up to and past the empty one; false when the file ends first.
bool SkipSubBlocks(std::span<const uint8_t> b, size_t& at) {
  while (at < b.size()) {
    const size_t length = b[at++];
    if (length == 0) return true;
    if (b.size() - at < length) return false;
    at += length;
  }
  return false;
}

// Steps `at` over the picture whose descriptor starts there.
bool SkipPicture(std::span<const uint8_t> b, size_t& at) {
  if (b.size() - at < kPictureDescriptor) return false;
  at += kPictureDescriptor + ColourTable(b[at + 9]);
  if (at >= b.size()) return false;
  ++at;  // the LZW code size
  return SkipSubBlocks(b, at);
}

}  // namespace

bool GifLooksWhole(std::span<const uint8_t> bytes, std::string* why) {
  if (bytes.size() < kScreenEnd) return Refuse(why, "the GIF is cut short in its header");
  size_t at = kScreenEnd + ColourTable(bytes[10]);
  size_t pictures = 0;
  while (at < bytes.size() && bytes[at] != kTrailer) {
    const uint8_t block = bytes[at];
    if (block == kExtension) {
      at += 2;  // the introducer and the label
      if (at > bytes.size() || !SkipSubBlocks(bytes, at)) return Refuse(why, kCut);
    } else if (block == kPicture) {
      if (!SkipPicture(bytes, at)) return Refuse(why, kCut);
      ++pictures;
    } else {
      return Refuse(why, "the GIF is broken: an unknown block at byte " + std::to_string(at));
    }
  }
  if (at >= bytes.size()) return Refuse(why, kCut);
  if (pictures == 0) return Refuse(why, "the GIF holds no picture");
  return true;
}

}  // namespace psion
