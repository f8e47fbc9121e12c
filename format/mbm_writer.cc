#include "format/mbm_writer.h"

#include <algorithm>
#include <cstring>

#include "format/epoc_uids.h"
#include "format/mbm_header.h"
#include "format/mbm_reader.h"

namespace psion {
namespace {

constexpr uint64_t kMostFileBytes = UINT32_MAX;

void AppendLong(std::vector<uint8_t>& bytes, uint64_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutLong(std::vector<uint8_t>& bytes, size_t at, uint64_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The most bytes a bitmap can take: its header and its rows plain (byte
// RLE is kept only where it is smaller).
uint64_t MostBitmapBytes(const MbmImage& image) {
  return kBitmapHeaderBytes + RowBytes(image.width, image.bits) * image.height;
}

// The stored rows of `image`, one after another.
std::vector<uint8_t> PackedRows(const MbmImage& image) {
  const size_t row_bytes = RowBytes(image.width, image.bits);
  std::vector<uint8_t> rows(row_bytes * image.height);
  for (size_t y = 0; y < image.height; ++y) {
    PackMbmRow(image.pixels.subspan(y * image.width, image.width), image.bits,
               std::span(rows).subspan(y * row_bytes, row_bytes));
  }
  return rows;
}

void AppendHeader(const MbmImage& image, size_t data_bytes, Compression compression,
                  std::vector<uint8_t>& out) {
  AppendLong(out, kBitmapHeaderBytes + data_bytes);
  AppendLong(out, kBitmapHeaderBytes);
  AppendLong(out, image.width);
  AppendLong(out, image.height);
  // Twips may be 0 where the pixels are given: the machine sizes the
  // bitmap by its pixels.
  AppendLong(out, 0);
  AppendLong(out, 0);
  AppendLong(out, image.bits);
  AppendLong(out, image.color ? 1 : 0);
  AppendLong(out, 0);  // no palette of its own: the machine's
  AppendLong(out, static_cast<uint32_t>(compression));
}

void AppendBitmap(const MbmImage& image, std::vector<uint8_t>& out) {
  const std::vector<uint8_t> rows = PackedRows(image);
  std::vector<uint8_t> packed;
  AppendByteRle(rows, packed);
  const bool compress = packed.size() < rows.size();
  const std::vector<uint8_t>& data = compress ? packed : rows;
  AppendHeader(image, data.size(), compress ? Compression::kByteRle : Compression::kNone, out);
  out.insert(out.end(), data.begin(), data.end());
}

// The length of the run of equal bytes at the start of `data`, at most 128.
size_t RunAt(std::span<const uint8_t> data) {
  const size_t most = std::min<size_t>(data.size(), 128);
  size_t run = 1;
  while (run < most && data[run] == data[0]) ++run;
  return run;
}

}  // namespace

MbmRefusal CheckMbmImages(std::span<const MbmImage> images) {
  if (images.empty()) return MbmRefusal::kNoBitmaps;
  if (images.size() > kMostMbmBitmaps) return MbmRefusal::kTooManyBitmaps;
  uint64_t file_bytes = kEpocFileHeaderBytes + 4 + 4 * uint64_t{images.size()};
  for (const MbmImage& image : images) {
    if (image.width == 0 || image.height == 0) return MbmRefusal::kNoPixels;
    if (image.width > kMostMbmSide || image.height > kMostMbmSide) return MbmRefusal::kTooLarge;
    file_bytes += MostBitmapBytes(image);
  }
  return file_bytes > kMostFileBytes ? MbmRefusal::kTooLargeFile : MbmRefusal::kNone;
}

void PackMbmRow(std::span<const uint8_t> pixels, uint32_t bits, std::span<uint8_t> out) {
  std::fill(out.begin(), out.end(), 0);
  if (bits == 8) {
    std::memcpy(out.data(), pixels.data(), pixels.size());
    return;
  }
  const uint32_t per_byte = 8 / bits;
  for (size_t x = 0; x < pixels.size(); ++x) {
    out[x / per_byte] |= static_cast<uint8_t>(pixels[x] << (x % per_byte * bits));
  }
}

void AppendByteRle(std::span<const uint8_t> data, std::vector<uint8_t>& out) {
  size_t at = 0;
  while (at < data.size()) {
    const size_t run = RunAt(data.subspan(at));
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(run - 1));
      out.push_back(data[at]);
      at += run;
      continue;
    }
    // A literal goes on until a run of three begins: a run of two costs as
    // much as its bytes inside a literal, and breaking the literal for it
    // costs a code more.
    size_t length = 1;
    while (at + length < data.size() && length < 128 && RunAt(data.subspan(at + length)) < 3) {
      ++length;
    }
    out.push_back(static_cast<uint8_t>(0x100 - length));
    out.insert(out.end(), data.begin() + at, data.begin() + at + length);
    at += length;
  }
}

std::vector<uint8_t> WriteMbmFile(std::span<const MbmImage> images) {
  std::vector<uint8_t> file;
  EpocUids uids;
  uids.uid[0] = kDirectFileStoreUid;
  uids.uid[1] = kMultiBitmapUid;
  for (const uint32_t uid : uids.uid) AppendLong(file, uid);
  AppendLong(file, UidChecksum(uids));
  AppendLong(file, 0);  // where the trailer lies, known at the end
  std::vector<uint64_t> offsets;
  offsets.reserve(images.size());
  for (const MbmImage& image : images) {
    offsets.push_back(file.size());
    AppendBitmap(image, file);
  }
  PutLong(file, kUidBytes, file.size());
  AppendLong(file, images.size());
  for (const uint64_t offset : offsets) AppendLong(file, offset);
  return file;
}

}  // namespace psion
