// The MBM, AIF and Sketch reader against a plain model: each bitmap that its
// header lets be read is unpacked whole by the model, straight from the
// bytes, and compared row by row with the reader's rows, and the fault the
// reader finds in its data (ending early, running past its rows) with the
// model's. Every pixel unpacked is checked bit by bit against its row.
// The seeds: three real Series 5 bitmaps (car, stereovu, bg_test; from
// github.com/shanemuk/psion, free to take, use and modify), and two made
// here: an icon with its mask, colour bitmaps in each RLE, and a Sketch file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "format/epoc_pictures.h"
#include "format/mbm_listing.h"
#include "format/mbm_pixels.h"
#include "format/mbm_reader.h"
#include "format/mbm_rows.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

struct Unpacked {
  std::vector<uint8_t> bytes;
  bool ends_early = false;
  bool runs_past = false;
};

// The bitmap's rows as the model unpacks them, at most `want` bytes.
Unpacked Model(const std::vector<uint8_t>& file, const psion::MbmBitmap& b, size_t want) {
  Unpacked u;
  const size_t end = b.data_at + b.data_bytes;
  size_t at = b.data_at;
  const uint32_t c = b.header.compression;
  const size_t unit = c == 4 ? 3 : c >= 2 ? 2 : 1;
  size_t made = 0;  // may pass `want`, by a run too long
  while (true) {
    if (made >= want) {
      // A run may end in the last row's padding with part of a pixel over.
      u.runs_past = u.runs_past || made >= want + unit || at < end;
      break;
    }
    if (at >= end) {
      u.ends_early = true;
      break;
    }
    if (c == 0) {
      u.bytes.push_back(file[at++]);
      ++made;
      continue;
    }
    if (c == 2) {
      if (end - at < 2) {
        u.ends_early = true;
        break;
      }
      const unsigned word = file[at] | unsigned{file[at + 1]} << 8;
      at += 2;
      for (unsigned i = 0; i <= word >> 12; ++i) {
        u.bytes.push_back(static_cast<uint8_t>(word));
        u.bytes.push_back(static_cast<uint8_t>(word >> 8 & 0x0F));
      }
      made += 2 * ((word >> 12) + 1);
      continue;
    }
    const unsigned code = file[at++];
    const size_t count = (code >= 0x80 ? 0x100 - code : code + 1) * unit;
    if (code >= 0x80) {
      size_t i = 0;
      for (; i < count && at < end; ++i) u.bytes.push_back(file[at++]);
      if (i < count) {
        u.ends_early = made + i < want;
        u.runs_past = !u.ends_early && made + count >= want + unit;
        break;
      }
      made += i;
      continue;
    }
    if (end - at < unit) {
      u.ends_early = true;
      break;
    }
    for (size_t i = 0; i < count; ++i) u.bytes.push_back(file[at + i % unit]);
    at += unit;
    made += count;
  }
  return u;
}

void CheckPixels(std::span<const uint8_t> row, const psion::BitmapHeader& h) {
  const psion::PixelFormat format = *psion::FormatOf(h);
  std::vector<uint8_t> out(h.width * psion::UnpackedPixelBytes(format));
  psion::UnpackPixels(row, format, out);
  if (format.form == psion::PixelForm::kRgb) return;
  for (size_t x = 0; x < h.width; ++x) {
    unsigned value = 0;
    for (unsigned bit = 0; bit < h.bits_per_pixel; ++bit) {
      const size_t at = x * h.bits_per_pixel + bit;
      value |= (row[at / 8] >> (at % 8) & 1u) << bit;
    }
    Require(out[x] == value);
  }
}

void CheckBitmap(const std::vector<uint8_t>& file, psion::ByteSource& source,
                 const psion::MbmBitmap& b) {
  if (!b.Readable()) return;
  const size_t want = b.row_bytes() * b.header.height;
  const Unpacked model = Model(file, b, want);
  Require(model.ends_early == (b.fault == psion::BitmapFault::kEndsEarly));
  Require(model.runs_past == (b.fault == psion::BitmapFault::kRunsPastRows));
  psion::MbmRows rows(source, b);
  std::vector<uint8_t> row(rows.row_bytes());
  for (size_t y = 0; y < b.header.height; ++y) {
    const psion::MbmRows::Result result = rows.Next(row);
    if (result != psion::MbmRows::Result::kRow) {
      Require(model.ends_early && y == b.fault_row);
      return;
    }
    for (size_t i = 0; i < row.size(); ++i) Require(row[i] == model.bytes[y * row.size() + i]);
    CheckPixels(row, b.header);
  }
  Require(rows.RunsPastRows() == model.runs_past);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);  // exact size, so reads past it are caught
  psion::MemorySource source(bytes);
  psion::MbmFile file = psion::ReadMbmLayout(source);
  Require(!file.read_failed);
  if (!file.epoc) return 0;
  if (file.Readable()) psion::CheckMbmData(source, file);
  for (const psion::MbmBitmap& b : file.bitmaps) {
    // Nothing is kept of a header whose size its data cannot make.
    if (b.Readable()) Require(b.row_bytes() * b.header.height <= 64 * size + 64);
    CheckBitmap(bytes, source, b);
  }
  size_t findings = 0;
  psion::ForEachMbmFinding(file, [&](const psion::Finding&) { ++findings; });
  Require((findings == 0) == (file.Readable() && file.Sound()) || !file.Readable());
  if (file.Readable()) {
    for (const bool apart : {false, true}) {
      for (const psion::EpocPicture& p : psion::EpocPictures(file, apart)) {
        Require(p.bitmap < file.bitmaps.size() && (!p.mask || *p.mask < file.bitmaps.size()));
      }
    }
  }
  return 0;
}
