// Checking a PIC file to its last byte: the header, every descriptor, where
// each bitmap's data lies and whether its CRC matches. Memory stays small
// whatever the file claims: the data is read a block at a time, and the
// descriptors the file holds number at most 65535.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "format/byte_source.h"
#include "format/pic_layout.h"

namespace psion {

// Where a bitmap's data lies against the file.
enum class Placement { kInside, kPartlyOutside, kOutside };

struct BitmapCheck {
  BitmapDescriptor descriptor;
  // The file offset that the offset field gives; it may lie before the
  // file's start or past its end.
  int64_t data_at = 0;
  // What width x height packs to, whatever the size field says.
  uint64_t data_bytes = 0;
  // The size field is data_bytes kept to 16 bits, as the field is written.
  bool size_matches = true;
  // Empty data lies inside wherever it is.
  Placement placement = Placement::kInside;
  // The CRC of the data, when it lies inside the file.
  std::optional<uint16_t> data_crc;

  bool CrcMatches() const { return data_crc == descriptor.crc; }
  bool Sound() const { return size_matches && placement == Placement::kInside && CrcMatches(); }
};

struct PicCheck {
  uint64_t file_size = 0;
  // The file starts with the signature but ends within the header; then
  // `header` says kNotPic and nothing more is read.
  bool header_cut_short = false;
  DecodedHeader header;
  // One entry for each descriptor that lies wholly in the file, in order;
  // fewer than the header's count when the table is cut short.
  std::vector<BitmapCheck> bitmaps;
  // Bytes after the last one that the header, the table or any bitmap's
  // data uses; they are no fault.
  uint64_t trailing_bytes = 0;
  // The source failed to read; the check stopped there.
  bool read_failed = false;

  bool IsPic() const { return header_cut_short || header.verdict != HeaderVerdict::kNotPic; }
  bool TableCutShort() const;
  // A PIC file with no fault at all.
  bool Sound() const;
};

// Reads `source` through and reports on it. A file that is no PIC file is
// read no further than its first bytes.
PicCheck CheckPicFile(ByteSource& source);

}  // namespace psion
