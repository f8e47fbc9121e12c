#include "format/mbm_reader.h"

#include <algorithm>
#include <array>
#include <optional>

#include "format/little_endian.h"
#include "format/rle_walk.h"

namespace psion {
namespace {

constexpr uint32_t kMostSide = 65535;

bool ReadLong(ByteSource& source, uint64_t at, uint32_t& value) {
  std::array<uint8_t, 4> bytes = {};
  if (!source.ReadAt(at, bytes)) return false;
  value = Little32(bytes);
  return true;
}

// The fault of a header read from the file, before its data is read.
BitmapFault HeaderFault(const MbmBitmap& b, uint64_t file_size) {
  const BitmapHeader& h = b.header;
  if (h.header_length != kBitmapHeaderBytes || h.length < h.header_length) {
    return BitmapFault::kHeaderLength;
  }
  if (b.at + h.length > file_size) return BitmapFault::kDataPastEnd;
  if (!FormatOf(h)) return BitmapFault::kUnknownDepth;
  if (h.compression > static_cast<uint32_t>(Compression::kRle24)) {
    return BitmapFault::kUnknownCompression;
  }
  if (!CompressionSuits(b.compression(), h.bits_per_pixel)) return BitmapFault::kCompressionMisfit;
  if (h.width == 0 || h.height == 0) return BitmapFault::kNoPixels;
  if (h.width > kMostSide || h.height > kMostSide) return BitmapFault::kTooLarge;
  const uint64_t unpacked = b.row_bytes() * h.height;
  if (b.compression() == Compression::kNone) {
    return unpacked == b.data_bytes ? BitmapFault::kNone : BitmapFault::kLengthsDisagree;
  }
  if (unpacked > MostUnpackedBytes(b.compression(), b.data_bytes)) {
    return BitmapFault::kMoreThanDataHolds;
  }
  return BitmapFault::kNone;
}

// Reads the bitmap whose header is at `at`. False when the source fails.
bool ReadBitmap(ByteSource& source, uint64_t at, MbmBitmap& bitmap) {
  bitmap.at = at;
  const uint64_t size = source.Size();
  if (at > size || size - at < kBitmapHeaderBytes) {
    bitmap.fault = BitmapFault::kHeaderOutside;
    return true;
  }
  std::array<uint8_t, kBitmapHeaderBytes> bytes = {};
  if (!source.ReadAt(at, bytes)) return false;
  bitmap.header = DecodeBitmapHeader(bytes);
  bitmap.data_at = at + bitmap.header.header_length;
  bitmap.data_bytes =
      bitmap.header.length - std::min(bitmap.header.length, bitmap.header.header_length);
  bitmap.fault = HeaderFault(bitmap, size);
  return true;
}

// The trailer: the count, then an offset for each bitmap. Only the offsets
// the file holds are read, and no more than kMostBitmaps, so a count of
// 2^32 makes nothing. They are read a block at a time, and the block's
// headers after it: read one by one, each offset and its header would
// each take the source's window from the other's end of the file.
bool ReadTrailer(ByteSource& source, MbmFile& file, LayoutDepth depth) {
  const uint64_t size = file.file_size;
  if (file.trailer_at < kEpocFileHeaderBytes || file.trailer_at > size ||
      size - file.trailer_at < 4) {
    file.trailer_fault = TrailerFault::kOutside;
    return true;
  }
  uint32_t count = 0;
  if (!ReadLong(source, file.trailer_at, count)) return false;
  file.count = count;
  const uint64_t held = std::min<uint64_t>(count, (size - file.trailer_at - 4) / 4);
  if (held < count) file.trailer_fault = TrailerFault::kCutShort;
  file.bitmaps.resize(std::min<uint64_t>(held, kMostBitmaps));
  constexpr size_t kBlock = 1024;
  std::array<uint8_t, 4 * kBlock> offsets = {};
  for (size_t first = 0; first < file.bitmaps.size(); first += kBlock) {
    const size_t n = std::min(kBlock, file.bitmaps.size() - first);
    const std::span<uint8_t> block = std::span(offsets).first(4 * n);
    if (!source.ReadAt(file.trailer_at + 4 + 4 * first, block)) return false;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t offset = Little32(block.subspan(4 * i).first<4>());
      if (depth == LayoutDepth::kPlaces) {
        file.bitmaps[first + i].at = offset;
      } else if (!ReadBitmap(source, offset, file.bitmaps[first + i])) {
        return false;
      }
    }
  }
  return true;
}

// An AIF file's bitmaps lie one after another from byte 20, its captions
// after them: a bitmap is taken for as long as a sound header follows the
// last, before the trailer.
bool WalkBitmaps(ByteSource& source, MbmFile& file) {
  const uint64_t end = std::min(file.trailer_at, file.file_size);
  uint64_t at = kEpocFileHeaderBytes;
  while (at < end && end - at >= kBitmapHeaderBytes && file.bitmaps.size() < kMostBitmaps) {
    MbmBitmap bitmap;
    if (!ReadBitmap(source, at, bitmap)) return false;
    if (bitmap.fault == BitmapFault::kHeaderLength || bitmap.fault == BitmapFault::kUnknownDepth ||
        bitmap.at + bitmap.header.length > end) {
      break;
    }
    file.bitmaps.push_back(bitmap);
    at += bitmap.header.length;
  }
  file.count = file.bitmaps.size();
  if (file.trailer_at < kEpocFileHeaderBytes || file.trailer_at > file.file_size) {
    file.trailer_fault = TrailerFault::kOutside;
  }
  return true;
}

// A Sketch file's section table: a byte that counts the longs after it,
// pairs of a section's UID and its offset (or, alone, one offset of the one
// section). The Sketch section starts with 18 bytes of where the picture
// lies on its page; its paint data, a bitmap header and data, follows.
bool ReadSketch(ByteSource& source, MbmFile& file) {
  constexpr uint64_t kSketchLead = 18;
  const uint64_t size = file.file_size;
  uint8_t longs = 0;
  if (file.trailer_at < kEpocFileHeaderBytes || file.trailer_at >= size) {
    file.trailer_fault = TrailerFault::kOutside;
    return true;
  }
  if (!source.ReadAt(file.trailer_at, std::span(&longs, 1))) return false;
  if (size - file.trailer_at - 1 < uint64_t{4} * longs) {
    file.trailer_fault = TrailerFault::kCutShort;
    return true;
  }
  std::optional<uint64_t> sketch_at;
  for (uint64_t i = 0; i + 1 < longs && !sketch_at; i += 2) {
    uint32_t uid = 0;
    uint32_t offset = 0;
    const uint64_t at = file.trailer_at + 1 + 4 * i;
    if (!ReadLong(source, at, uid) || !ReadLong(source, at + 4, offset)) return false;
    if (uid == kSketchUid) sketch_at = offset;
  }
  if (longs == 1) {
    uint32_t offset = 0;
    if (!ReadLong(source, file.trailer_at + 1, offset)) return false;
    sketch_at = offset;
  }
  if (!sketch_at) {
    file.trailer_fault = TrailerFault::kNoSketch;
    return true;
  }
  file.count = 1;
  file.bitmaps.resize(1);
  if (*sketch_at <= size && size - *sketch_at >= kSketchLead) {
    std::array<uint8_t, 8> page = {};
    if (!source.ReadAt(*sketch_at, page)) return false;
    file.sketch_page = {
        Little16(std::span(page).first<2>()), Little16(std::span(page).subspan<2, 2>()),
        Little16(std::span(page).subspan<4, 2>()), Little16(std::span(page).subspan<6, 2>())};
  }
  return ReadBitmap(source, *sketch_at + kSketchLead, file.bitmaps[0]);
}

}  // namespace

bool PageHolds(const SketchPage& page, const BitmapHeader& header) {
  return page.width > 0 && page.height > 0 && header.width <= page.width &&
         header.height <= page.height && page.x <= page.width - header.width &&
         page.y <= page.height - header.height;
}

bool MbmFile::Sound() const {
  if (!Readable() || !checksum_matches || trailer_fault != TrailerFault::kNone) return false;
  if (TooManyBitmaps(count)) return false;
  return std::all_of(bitmaps.begin(), bitmaps.end(),
                     [](const MbmBitmap& b) { return b.fault == BitmapFault::kNone; });
}

bool ReadBitmapHeaders(ByteSource& source, std::span<MbmBitmap> bitmaps) {
  for (MbmBitmap& bitmap : bitmaps) {
    if (!ReadBitmap(source, bitmap.at, bitmap)) return false;
  }
  return true;
}

MbmFile ReadMbmLayout(ByteSource& source, LayoutDepth depth) {
  MbmFile file;
  file.file_size = source.Size();
  std::array<uint8_t, kEpocFileHeaderBytes> start = {};
  const size_t have = static_cast<size_t>(std::min<uint64_t>(file.file_size, start.size()));
  if (have > 0 && !source.ReadAt(0, std::span(start).first(have))) {
    file.read_failed = true;
    return file;
  }
  file.epoc = HasEpocSignature(std::span(start).first(have));
  if (!file.epoc) return file;
  if (have < start.size()) {
    file.header_cut_short = true;
    return file;
  }
  file.uids = DecodeUids(std::span(start).first<kUidBytes>());
  file.kind = KindOf(file.uids);
  file.checksum_matches = UidChecksum(file.uids) == file.uids.checksum;
  file.trailer_at = Little32(std::span(start).subspan<kUidBytes, 4>());
  if (!file.Readable()) return file;
  const bool read = file.kind == EpocKind::kAif      ? WalkBitmaps(source, file)
                    : file.kind == EpocKind::kSketch ? ReadSketch(source, file)
                                                     : ReadTrailer(source, file, depth);
  file.read_failed = !read;
  file.headers_read =
      file.kind == EpocKind::kAif || file.kind == EpocKind::kSketch || depth == LayoutDepth::kWhole;
  return file;
}

namespace {

// Walks one bitmap's compressed data through, setting its fault where the
// data ends early or runs past its rows. False when the source fails.
bool CheckBitmapData(ByteSource& source, MbmBitmap& bitmap, std::vector<uint8_t>& scratch) {
  const uint64_t want = bitmap.row_bytes() * bitmap.header.height;
  RleWalk walk(bitmap.compression(), want);
  for (uint64_t read = 0; read < bitmap.data_bytes;) {
    const std::span<const uint8_t> block =
        source.View(bitmap.data_at + read, bitmap.data_bytes - read, scratch);
    if (block.empty()) return false;
    read += block.size();
    if (!walk.Take(block)) break;
  }
  if (walk.EndsEarly()) {
    bitmap.fault = BitmapFault::kEndsEarly;
    bitmap.fault_row = walk.made() / bitmap.row_bytes();
  } else if (walk.RunsPastRows()) {
    bitmap.fault = BitmapFault::kRunsPastRows;
  }
  return true;
}

}  // namespace

bool CheckBitmapsData(ByteSource& source, std::span<MbmBitmap> bitmaps) {
  std::vector<uint8_t> scratch(size_t{64} * 1024);
  for (MbmBitmap& bitmap : bitmaps) {
    if (bitmap.fault != BitmapFault::kNone || bitmap.compression() == Compression::kNone) continue;
    if (!CheckBitmapData(source, bitmap, scratch)) return false;
  }
  return true;
}

void CheckMbmData(ByteSource& source, MbmFile& file) {
  if (CheckBitmapsData(source, file.bitmaps)) {
    file.data_checked = true;
  } else {
    file.read_failed = true;
  }
}

}  // namespace psion
