// A JPEG's segments: each a marker (0xFF and a code, after any 0xFF fill)
// and, but for the standalone ones, a length and its data; a scan's coded
// data follows its header up to the next marker that is no restart. EOI
// ends the picture.
//
// A scan cut and patched with an EOI keeps that structure, so the coded
// data of a sequential scan is measured against the least its blocks need:
// each block codes its DC difference (at least the shortest code of its DC
// table) and then either ends by EOB or codes up to coefficient 63, which
// takes at least four codes, as one covers at most 16 coefficients.
#include <algorithm>
#include <array>
#include <vector>

#include "web/picture_structure.h"
#include "web/structure_bytes.h"

namespace psion {
namespace {

constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kSos = 0xDA;
constexpr uint8_t kDht = 0xC4;
constexpr const char* kCut = "the JPEG is cut short: it ends before its end marker (EOI)";

struct Component {
  uint8_t id = 0;
  uint64_t h = 1;
  uint64_t v = 1;
};

// The bits that a Huffman table's codes take at the least; 1 while not defined.
struct TableBits {
  uint64_t shortest = 1;
  uint64_t eob = 1;  // the code of symbol 0 (EOB in an AC table), else none
  bool has_eob = true;
};

struct Walk {
  bool frame = false;
  bool sequential = false;  // baseline or extended, Huffman-coded
  uint64_t width = 0;
  uint64_t height = 0;
  std::vector<Component> components;
  std::array<TableBits, 4> dc;
  std::array<TableBits, 4> ac;
  size_t scans = 0;
};

bool IsFrame(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != kDht && m != 0xC8 && m != 0xCC; }
bool IsStandalone(uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

bool ReadFrame(uint8_t marker, std::span<const uint8_t> s, Walk& walk, std::string* why) {
  if (s.size() < 6 || s.size() < 6 + 3 * size_t{s[5]}) {
    return Refuse(why, "the JPEG is broken: its frame header is cut");
  }
  walk.frame = true;
  walk.sequential = marker == 0xC0 || marker == 0xC1;
  walk.height = Big16(s, 1);
  walk.width = Big16(s, 3);
  walk.components.clear();
  for (size_t i = 0; i < s[5]; ++i) {
    const uint8_t sampling = s[7 + 3 * i];
    walk.components.push_back(
        {s[6 + 3 * i], std::max<uint64_t>(1, sampling >> 4), std::max<uint64_t>(1, sampling & 15)});
  }
  return true;
}

// Each table of a DHT segment: its class and number, 16 counts of codes by
// length, then the symbols in order of their codes.
bool ReadTables(std::span<const uint8_t> s, Walk& walk, std::string* why) {
  for (size_t at = 0; at < s.size();) {
    if (s.size() - at < 17) return Refuse(why, "the JPEG is broken: a Huffman table is cut");
    const uint8_t kind = s[at];
    TableBits bits{0, 0, false};
    size_t symbol = at + 17;
    for (size_t length = 1; length <= 16; ++length) {
      for (size_t n = 0; n < s[at + length]; ++n, ++symbol) {
        if (symbol >= s.size()) return Refuse(why, "the JPEG is broken: a Huffman table is cut");
        if (bits.shortest == 0) bits.shortest = length;
        if (s[symbol] == 0 && !bits.has_eob) bits = {bits.shortest, length, true};
      }
    }
    if (bits.shortest == 0) bits = TableBits{};  // no codes: nothing to count on
    ((kind >> 4) == 0 ? walk.dc : walk.ac)[kind & 3] = bits;
    at = symbol;
  }
  return true;
}

// The least bits that the sequential scan of header `s` codes its blocks in.
uint64_t LeastScanBits(std::span<const uint8_t> s, const Walk& walk) {
  uint64_t h_max = 1;
  uint64_t v_max = 1;
  for (const Component& c : walk.components) {
    h_max = std::max(h_max, c.h);
    v_max = std::max(v_max, c.v);
  }
  uint64_t bits = 0;
  for (size_t i = 0; !s.empty() && i < s[0] && 2 + 2 * i < s.size(); ++i) {
    const auto c = std::find_if(walk.components.begin(), walk.components.end(),
                                [&](const Component& k) { return k.id == s[1 + 2 * i]; });
    if (c == walk.components.end()) continue;
    const TableBits& dc = walk.dc[(s[2 + 2 * i] >> 4) & 3];
    const TableBits& ac = walk.ac[s[2 + 2 * i] & 3];
    const uint64_t to_end = ac.has_eob ? std::min(ac.eob, 4 * ac.shortest) : 4 * ac.shortest;
    const uint64_t columns = ((walk.width * c->h + h_max - 1) / h_max + 7) / 8;
    const uint64_t rows = ((walk.height * c->v + v_max - 1) / v_max + 7) / 8;
    bits += columns * rows * (dc.shortest + to_end);
  }
  return bits;
}

// Steps `at` over a scan's coded data to the marker after it; counts its bytes.
bool SkipCodedData(std::span<const uint8_t> b, size_t& at, uint64_t& bytes) {
  for (; at < b.size(); ++at) {
    if (b[at] != 0xFF) {
      ++bytes;
      continue;
    }
    if (at + 1 >= b.size()) return false;
    const uint8_t next = b[at + 1];
    if (next == 0x00) {
      ++bytes;
      ++at;
    } else if (next >= 0xD0 && next <= 0xD7) {
      ++at;
    } else {
      return true;
    }
  }
  return false;
}

bool ReadScan(std::span<const uint8_t> b, std::span<const uint8_t> header, size_t& at, Walk& walk,
              std::string* why) {
  if (!walk.frame) return Refuse(why, "the JPEG is broken: a scan comes before its frame header");
  uint64_t bytes = 0;
  if (!SkipCodedData(b, at, bytes)) return Refuse(why, kCut);
  ++walk.scans;
  if (!walk.sequential || walk.height == 0) return true;
  const uint64_t least = (LeastScanBits(header, walk) + 7) / 8;
  if (bytes >= least) return true;
  return Refuse(why, "the JPEG's scan is cut: " + std::to_string(bytes) +
                         " bytes of coded data cannot hold the " + std::to_string(walk.width) +
                         " × " + std::to_string(walk.height) + " pixels (at least " +
                         std::to_string(least) + " bytes)");
}

// The segment whose marker `marker` ends before `at`; steps `at` past it.
bool ReadSegment(std::span<const uint8_t> b, uint8_t marker, size_t& at, Walk& walk,
                 std::string* why) {
  if (b.size() - at < 2) return Refuse(why, kCut);
  const size_t length = Big16(b, at);
  if (length < 2) return Refuse(why, "the JPEG is broken: a segment gives no length");
  if (b.size() - at < length) return Refuse(why, kCut);
  const std::span<const uint8_t> data = b.subspan(at + 2, length - 2);
  at += length;
  if (IsFrame(marker)) return ReadFrame(marker, data, walk, why);
  if (marker == kDht) return ReadTables(data, walk, why);
  if (marker == kSos) return ReadScan(b, data, at, walk, why);
  return true;
}

}  // namespace

bool JpegLooksWhole(std::span<const uint8_t> bytes, std::string* why) {
  Walk walk;
  for (size_t at = 2;;) {
    if (at >= bytes.size()) return Refuse(why, kCut);
    if (bytes[at] != 0xFF) {
      return Refuse(why, "the JPEG is broken: no marker at byte " + std::to_string(at));
    }
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;
    if (at >= bytes.size()) return Refuse(why, kCut);
    const uint8_t marker = bytes[at++];
    if (marker == kEoi) break;
    if (IsStandalone(marker)) continue;
    if (!ReadSegment(bytes, marker, at, walk, why)) return false;
  }
  if (walk.scans == 0) return Refuse(why, "the JPEG holds no pixels: it has no scan");
  return true;
}

}  // namespace psion
