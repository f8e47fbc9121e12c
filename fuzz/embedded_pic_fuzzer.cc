// The locator of the PIC inside a Series 3 program file against a plain
// model of the two layouts, byte by byte: the OPL object file's embedded
// files walked from the source file's name to the second header, the
// program image's four included files looked at in turn. A PIC found is
// then checked through its window, which must never read outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "format/byte_window.h"
#include "format/embedded_pic.h"
#include "format/pic_check.h"

namespace {

struct Model {
  const uint8_t* bytes;
  uint64_t size;

  unsigned At16(uint64_t at) const { return bytes[at] | bytes[at + 1] << 8; }
  bool PicAt(uint64_t at) const {
    return bytes[at] == 'P' && bytes[at + 1] == 'I' && bytes[at + 2] == 'C' &&
           bytes[at + 3] == 0xDC;
  }
};

void Require(bool holds) {
  if (!holds) std::abort();
}

// What the model finds: the search's end, and where the PIC lies.
struct Found {
  psion::PicSearch search = psion::PicSearch::kNone;
  uint64_t at = 0;
  uint64_t length = 0;
};

Found WalkOpl(const Model& m) {
  if (m.size < 21) return {psion::PicSearch::kCutShort};
  const uint64_t second = m.At16(18);
  uint64_t at = 21 + uint64_t{m.bytes[20]};
  if (at > m.size) return {psion::PicSearch::kCutShort};
  int seen = 0;
  while (at < second) {
    if (at + 2 > second) break;
    if (at + 2 > m.size) return {psion::PicSearch::kCutShort};
    const uint64_t length = m.At16(at);
    if (length >= 4) {
      if (at + 6 > m.size) return {psion::PicSearch::kCutShort};
      if (m.PicAt(at + 2)) return {psion::PicSearch::kFound, at + 2, length};
    }
    at += 2 + length;
    ++seen;
    if (at > m.size && at <= second) return {psion::PicSearch::kCutShort};
  }
  if (at != second && seen > 0) return {psion::PicSearch::kChainBroken};
  return {};
}

Found WalkImage(const Model& m) {
  if (m.size < 56) return {psion::PicSearch::kCutShort};
  bool cut = false;
  for (uint64_t i = 0; i < 4; ++i) {
    const uint64_t at = m.At16(40 + 4 * i);
    const uint64_t length = m.At16(42 + 4 * i);
    if (at == 0 || length < 4) continue;
    if (at + 4 > m.size) {
      cut = true;
    } else if (m.PicAt(at)) {
      return {psion::PicSearch::kFound, at, length};
    }
  }
  return {cut ? psion::PicSearch::kCutShort : psion::PicSearch::kNone};
}

// A source that fails the run when it is read outside its bytes.
class StrictSource : public psion::ByteSource {
 public:
  explicit StrictSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    Require(offset <= bytes_.size() && out.size() <= bytes_.size() - offset);
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Model m{data, size};
  StrictSource source({data, size});
  const psion::EmbeddedPic found = psion::LocateEmbeddedPic(source);
  Found model;
  if (size >= 16 && std::memcmp(data, "OPLObjectFile**", 16) == 0) {
    Require(found.kind == psion::ContainerKind::kOplObject);
    model = WalkOpl(m);
  } else if (size >= 16 && std::memcmp(data, "ImageFileType**", 16) == 0) {
    Require(found.kind == psion::ContainerKind::kProgramImage);
    model = WalkImage(m);
  } else {
    Require(found.kind == psion::ContainerKind::kNone);
  }
  Require(found.search == model.search && found.file_size == size);
  if (found.search != psion::PicSearch::kFound) return 0;
  Require(found.at == model.at && found.length == model.length);
  Require(found.InFile() <= found.length && found.at + found.InFile() <= size);
  psion::ByteWindow window(source, found.at, found.InFile());
  const psion::PicCheck check = psion::CheckPicFile(window);
  Require(check.IsPic() && check.file_size == found.InFile());
  return 0;
}
