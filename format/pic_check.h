// Checking a PIC file to its last byte: the header, every descriptor, where
// each bitmap's data lies and whether its CRC matches. Memory stays small
// whatever the file claims: the data is read a block at a time, and the
// descriptors the file holds number at most 65535. Time stays that of
// reading the file once, however the bitmaps' data overlap: each byte of
// data is read once, in file order, and each bitmap's CRC is joined from
// the CRCs of the file up to its data's start and end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

  // Where the data's bytes inside the file lie against the file's other
  // parts, for data of a byte or more. None of it is a fault: a file that
  // shares data between bitmaps, or leaves bytes unused, may still serve.
  // (Small fields together: a file holds up to 65535 of these.)
  bool on_header = false;  // some of the data is the header
  bool on_table = false;   // some of it is the descriptor table
  bool same_data = false;  // the data is the very same bytes as overlaps'
  // A bitmap (from 0) whose data this one's overlaps: of those whose data
  // starts before this one's (or at it, with a lower number), the one whose
  // data reaches furthest, if that is into this one's.
  std::optional<uint32_t> overlaps;
  // Bytes just before the data that neither the header, the table nor any
  // bitmap's data uses.
  uint64_t unused_before = 0;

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

// The check without the bitmaps' data: the header, the table and where each
// bitmap's data lies; no data_crc is set.
PicCheck CheckPicLayout(ByteSource& source);

// Told as the data is read: bitmaps [0, settled) are checked for good,
// after `read` bytes of data.
using CheckProgress = std::function<void(size_t settled, uint64_t read)>;

// Sets the data_crc of each bitmap inside the file that has none yet,
// reading each byte of their data once, in file order; `progress`, when
// given, is told each time more bitmaps are settled. Sets read_failed and
// stops when the source fails.
// REQUIRES: `check` is CheckPicLayout(source)'s, data_crc set only to the
// CRC of the bitmap's data.
void CheckPicData(ByteSource& source, PicCheck& check, const CheckProgress& progress = {});

}  // namespace psion
