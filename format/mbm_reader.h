// Reading the layout of an MBM file (also .mbw and .mcl, and the exported
// variant) or of an AIF file: the UIDs, the trailer with the offsets of the
// bitmaps, and each bitmap's header, checked field by field before anything
// is made for it. Memory stays small whatever the file claims: a bitmap is
// kept only for an offset that the file holds, and no header's size is
// believed beyond what its data can make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "format/byte_source.h"
#include "format/epoc_uids.h"
#include "format/mbm_header.h"

namespace psion {

// The most bitmaps of a file that are read: as many as a PIC file holds.
// A trailer that names more is a fault, and the rest are not read.
inline constexpr size_t kMostBitmaps = 65535;

// The first fault of a bitmap, in the order they are checked.
enum class BitmapFault {
  kNone,
  kHeaderOutside,  // its offset lies outside the file, or its header crosses the end
  kHeaderLength,   // the header length is not 40, or the length less than it
  kDataPastEnd,    // the length runs past the end of the file
  kUnknownDepth,   // bits a pixel and colour that make no known pixel
  kUnknownCompression,
  kCompressionMisfit,  // a 12-, 16- or 24-bit RLE on pixels of another depth
  kNoPixels,           // width or height 0
  kTooLarge,           // wider or higher than 65535 pixels
  kLengthsDisagree,    // plain data whose size is not that of its rows
  kMoreThanDataHolds,  // compressed data too short to make its rows
  kEndsEarly,          // the compressed data ends before its last row
  kRunsPastRows,       // the compressed data goes on past its last row
};

struct MbmBitmap {
  uint64_t at = 0;  // where its header starts
  BitmapHeader header;
  uint64_t data_at = 0;  // where its data starts: at + the header length
  uint64_t data_bytes = 0;
  BitmapFault fault = BitmapFault::kNone;
  uint64_t fault_row = 0;  // for kEndsEarly: the row (from 0) left unfinished

  // The bitmap's header is sound, so that its rows can be read; faults in
  // its compressed data are found only as they are read.
  bool Readable() const {
    return fault == BitmapFault::kNone || fault == BitmapFault::kEndsEarly ||
           fault == BitmapFault::kRunsPastRows;
  }
  uint64_t row_bytes() const { return RowBytes(header.width, header.bits_per_pixel); }
  Compression compression() const { return static_cast<Compression>(header.compression); }
};

// Where a Sketch file's picture lies on its page, in pixels, as the first
// four words of its Sketch section give it: the size of the page (the
// picture as displayed) and the place on it of the bitmap's top left
// corner, the bitmap holding only the part of the page that was drawn on.
// All 0 where the file gives no page.
struct SketchPage {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t x = 0;
  uint16_t y = 0;
};

// The page has a size and holds the bitmap of `header` at its place.
bool PageHolds(const SketchPage& page, const BitmapHeader& header);

enum class TrailerFault {
  kNone,
  kOutside,   // the trailer offset lies outside the file, or past its first 20 bytes' end
  kCutShort,  // the file ends within the trailer's offsets
  kNoSketch,  // a Sketch file's section table names no Sketch section
};

// The trailer names more than kMostBitmaps bitmaps.
inline bool TooManyBitmaps(uint64_t count) { return count > kMostBitmaps; }

struct MbmFile {
  uint64_t file_size = 0;
  bool epoc = false;  // the file starts with the family's first UID
  // It does, but ends within its first 20 bytes; nothing more is read.
  bool header_cut_short = false;
  EpocUids uids;
  EpocKind kind = EpocKind::kOther;
  bool checksum_matches = true;
  // Where the trailer lies; in a Sketch file, the section table.
  uint64_t trailer_at = 0;
  TrailerFault trailer_fault = TrailerFault::kNone;
  uint64_t count = 0;  // of bitmaps, as the trailer says
  // One for each offset the file holds, in the trailer's order.
  std::vector<MbmBitmap> bitmaps;
  SketchPage sketch_page;  // of a Sketch file whose section lies in the file
  // Each bitmap's header has been read; not yet when the layout was read
  // to the bitmaps' places alone (LayoutDepth::kPlaces).
  bool headers_read = true;
  bool data_checked = false;  // CheckMbmData has read every bitmap's data
  bool read_failed = false;

  // A bitmap file this reader reads: an MBM file, exported or not, or an AIF.
  bool Readable() const {
    return epoc && !header_cut_short &&
           (kind == EpocKind::kMbm || kind == EpocKind::kExportedMbm || kind == EpocKind::kAif ||
            kind == EpocKind::kSketch);
  }
  bool Sound() const;
};

// The file's first 20 bytes: its UIDs, their checksum and the trailer
// offset.
inline constexpr size_t kEpocFileHeaderBytes = kUidBytes + 4;

// Reads `source`'s layout. An MBM file's bitmaps are those its trailer
// names; an AIF file's are those that follow one another from byte 20,
// each header's length leading to the next, for as long as one is there; a
// Sketch file's one bitmap is in the Sketch section that its section
// table names, after that section's first 18 bytes.
// A file that is none of the family is read no further than its first
// bytes.
// To kPlaces, an MBM file's bitmaps are given their places (`at`) alone,
// and headers_read is false until ReadBitmapHeaders has read each; an AIF
// or a Sketch file, whose places are found from their headers, is read
// whole either way.
enum class LayoutDepth { kWhole, kPlaces };
MbmFile ReadMbmLayout(ByteSource& source, LayoutDepth depth = LayoutDepth::kWhole);

// Reads and checks the header of each bitmap at its place, as
// ReadMbmLayout does, so that the headers of a file of many bitmaps can be
// read on threads apart, each through a source of its own. Returns false,
// and stops, when the source fails.
bool ReadBitmapHeaders(ByteSource& source, std::span<MbmBitmap> bitmaps);

// Reads the data of every readable bitmap through, setting kEndsEarly or
// kRunsPastRows where its compressed data does so; then data_checked.
// Sets read_failed and stops when the source fails.
void CheckMbmData(ByteSource& source, MbmFile& file);

// The same walk over some of a file's bitmaps, so that bitmaps apart can be
// walked on threads apart, each through a source of its own; a bitmap that
// is not sound by its header, or plain, is passed over. Returns false,
// and stops, when the source fails.
bool CheckBitmapsData(ByteSource& source, std::span<MbmBitmap> bitmaps);

}  // namespace psion
