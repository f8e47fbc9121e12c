#include "format/embedded_pic.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>

#include "format/pic_layout.h"

namespace psion {
namespace {

constexpr size_t kSignatureBytes = 16;
constexpr char kOplSignature[] = "OPLObjectFile**";    // and its zero
constexpr char kImageSignature[] = "ImageFileType**";  // and its zero
constexpr uint64_t kIncludedTableAt = 40;
constexpr size_t kIncludedFiles = 4;
constexpr uint64_t kPicSignatureBytes = 4;

uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

ContainerKind KindOf(std::span<const uint8_t, kSignatureBytes> first) {
  if (std::memcmp(first.data(), kOplSignature, kSignatureBytes) == 0) {
    return ContainerKind::kOplObject;
  }
  if (std::memcmp(first.data(), kImageSignature, kSignatureBytes) == 0) {
    return ContainerKind::kProgramImage;
  }
  return ContainerKind::kNone;
}

// What the embedded file of `length` bytes at `at` is: a PIC, another
// file, or one whose first bytes the file does not hold.
enum class Peek { kPic, kOther, kCut, kReadFailed };

Peek PeekAt(ByteSource& source, uint64_t at, uint64_t length) {
  if (length < kPicSignatureBytes) return Peek::kOther;
  if (at > source.Size() || source.Size() - at < kPicSignatureBytes) return Peek::kCut;
  std::array<uint8_t, kPicSignatureBytes> first{};
  if (!source.ReadAt(at, first)) return Peek::kReadFailed;
  return HasPicSignature(first) ? Peek::kPic : Peek::kOther;
}

// Settles `found` by the peek at an embedded file; false when the search
// goes on.
bool Settle(Peek peek, uint64_t at, uint64_t length, EmbeddedPic& found) {
  switch (peek) {
    case Peek::kPic:
      found.search = PicSearch::kFound;
      found.at = at;
      found.length = length;
      return true;
    case Peek::kCut:
      found.search = PicSearch::kCutShort;
      found.needed = at + kPicSignatureBytes;
      return true;
    case Peek::kReadFailed:
      found.search = PicSearch::kReadFailed;
      return true;
    case Peek::kOther:
      break;
  }
  return false;
}

void CutShort(uint64_t needed, EmbeddedPic& found) {
  found.search = PicSearch::kCutShort;
  found.needed = needed;
}

// The embedded files of an OPL application, one after another from the
// end of the source file's name to the second header.
void SearchOplObject(ByteSource& source, EmbeddedPic& found) {
  const uint64_t size = source.Size();
  if (size < kOplHeaderBytes) return CutShort(kOplHeaderBytes, found);
  std::array<uint8_t, kOplHeaderBytes - kSignatureBytes> fields{};
  if (!source.ReadAt(kSignatureBytes, fields)) {
    found.search = PicSearch::kReadFailed;
    return;
  }
  const uint64_t second_header = Word(fields, 2);
  uint64_t at = kOplHeaderBytes + fields[4];
  if (size < at) return CutShort(at, found);
  while (at < second_header) {
    if (second_header - at < 2) break;
    if (size - at < 2) return CutShort(at + 2, found);
    std::array<uint8_t, 2> length_word{};
    if (!source.ReadAt(at, length_word)) {
      found.search = PicSearch::kReadFailed;
      return;
    }
    const uint64_t length = Word(length_word, 0);
    if (Settle(PeekAt(source, at + 2, length), at + 2, length, found)) return;
    at += 2 + length;
    ++found.files_seen;
    if (at > size && at <= second_header) return CutShort(at, found);
  }
  if (at != second_header && found.files_seen > 0) {
    found.search = PicSearch::kChainBroken;
    found.needed = second_header;
  }
}

// The four included files of a program image, in their table's order.
void SearchProgramImage(ByteSource& source, EmbeddedPic& found) {
  if (source.Size() < kImageHeaderBytes) return CutShort(kImageHeaderBytes, found);
  std::array<uint8_t, 4 * kIncludedFiles> table{};
  if (!source.ReadAt(kIncludedTableAt, table)) {
    found.search = PicSearch::kReadFailed;
    return;
  }
  std::optional<uint64_t> cut_needed;
  for (size_t i = 0; i < kIncludedFiles; ++i) {
    const uint64_t at = Word(table, 4 * i);
    const uint64_t length = Word(table, 4 * i + 2);
    if (at == 0) continue;
    const Peek peek = PeekAt(source, at, length);
    if (peek == Peek::kCut) {
      // A later included file may still be the PIC.
      cut_needed = std::max(cut_needed.value_or(0), at + kPicSignatureBytes);
    } else if (Settle(peek, at, length, found)) {
      found.included_file = static_cast<int>(i) + 1;
      return;
    }
    ++found.files_seen;
  }
  if (cut_needed) CutShort(*cut_needed, found);
}

}  // namespace

EmbeddedPic LocateEmbeddedPic(ByteSource& source) {
  EmbeddedPic found;
  found.file_size = source.Size();
  std::array<uint8_t, kSignatureBytes> first{};
  if (found.file_size < kSignatureBytes) return found;
  if (!source.ReadAt(0, first)) {
    found.search = PicSearch::kReadFailed;
    return found;
  }
  found.kind = KindOf(first);
  if (found.kind == ContainerKind::kOplObject) SearchOplObject(source, found);
  if (found.kind == ContainerKind::kProgramImage) SearchProgramImage(source, found);
  return found;
}

}  // namespace psion
