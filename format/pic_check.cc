#include "format/pic_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "format/crc16.h"
#include "format/pack_row.h"

namespace psion {
namespace {

// Blocks of the descriptor table and of bitmap data are read through this.
constexpr size_t kBlockBytes = size_t{64} * 1024;

int64_t DataAt(size_t index, int32_t offset) {
  // The offset counts from the end of the descriptor (index from 0).
  return static_cast<int64_t>(DescriptorAt(index + 1)) + offset;
}

Placement PlaceData(int64_t at, uint64_t bytes, uint64_t file_size) {
  if (bytes == 0) return Placement::kInside;
  const int64_t size = static_cast<int64_t>(file_size);
  const int64_t end = at + static_cast<int64_t>(bytes);
  if (at >= 0 && end <= size) return Placement::kInside;
  if (end <= 0 || at >= size) return Placement::kOutside;
  return Placement::kPartlyOutside;
}

BitmapCheck Describe(const BitmapDescriptor& descriptor, size_t index, uint64_t file_size) {
  BitmapCheck bitmap;
  bitmap.descriptor = descriptor;
  bitmap.data_at = DataAt(index, descriptor.offset);
  bitmap.data_bytes = uint64_t{PackedRowBytes(descriptor.width)} * descriptor.height;
  bitmap.size_matches = (bitmap.data_bytes & 0xFFFF) == descriptor.size;
  bitmap.placement = PlaceData(bitmap.data_at, bitmap.data_bytes, file_size);
  return bitmap;
}

bool ReadTable(ByteSource& source, PicCheck& check, std::span<uint8_t> block) {
  const uint64_t room = check.file_size - kHeaderBytes;
  const size_t present = static_cast<size_t>(
      std::min<uint64_t>(check.header.header.bitmap_count, room / kDescriptorBytes));
  check.bitmaps.reserve(present);
  const size_t per_block = block.size() / kDescriptorBytes;
  for (size_t first = 0; first < present; first += per_block) {
    const size_t count = std::min(per_block, present - first);
    const uint64_t at = DescriptorAt(first);
    if (!source.ReadAt(at, block.first(count * kDescriptorBytes))) return false;
    for (size_t i = 0; i < count; ++i) {
      const auto bytes = block.subspan(i * kDescriptorBytes).first<kDescriptorBytes>();
      check.bitmaps.push_back(Describe(DecodeDescriptor(bytes), first + i, check.file_size));
    }
  }
  return true;
}

// The bytes of a bitmap's data inside the file.
struct Stretch {
  uint64_t start;
  uint64_t end;
};

Stretch InsidePart(const BitmapCheck& b, uint64_t file_size) {
  const int64_t end = b.data_at + static_cast<int64_t>(b.data_bytes);
  return {static_cast<uint64_t>(std::max<int64_t>(b.data_at, 0)),
          std::min(file_size, static_cast<uint64_t>(std::max<int64_t>(end, 0)))};
}

// Bitmaps are sorted by number (a file holds at most 65535), not as copies
// of their stretches: a file's worth of those would be 1.5 MiB.
using Numbers = std::vector<uint32_t>;

// Notes what each bitmap's data shares with the header, the table and the
// other bitmaps' data, and the unused bytes before it, in one pass through
// the stretches in file order.
void NoteSharing(PicCheck& check) {
  Numbers order;
  for (size_t i = 0; i < check.bitmaps.size(); ++i) {
    const BitmapCheck& b = check.bitmaps[i];
    if (b.placement != Placement::kOutside && b.data_bytes > 0)
      order.push_back(static_cast<uint32_t>(i));
  }
  const auto start = [&](uint32_t i) {
    return InsidePart(check.bitmaps[i], check.file_size).start;
  };
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return start(a) != start(b) ? start(a) < start(b) : a < b;
  });
  const uint64_t table_end = kHeaderBytes + kDescriptorBytes * check.bitmaps.size();
  // The stretch reaching furthest so far, and whose; the header and table
  // at first.
  Stretch reach = {0, table_end};
  std::optional<uint32_t> reacher;
  for (const uint32_t i : order) {
    BitmapCheck& bitmap = check.bitmaps[i];
    const Stretch s = InsidePart(bitmap, check.file_size);
    bitmap.on_header = s.start < kHeaderBytes;
    bitmap.on_table = s.start < table_end && s.end > kHeaderBytes;
    if (s.start > reach.end) bitmap.unused_before = s.start - reach.end;
    if (s.start < reach.end && reacher) {
      bitmap.overlaps = reacher;
      bitmap.same_data = reach.start == s.start && reach.end == s.end;
    }
    if (s.end > reach.end) {
      reach = s;
      reacher = i;
    }
  }
}

// The data still to be checked, cut where any of it starts or ends: between
// two neighbouring cuts every byte is in the same bitmaps' data.
class DataCuts {
 public:
  explicit DataCuts(const PicCheck& check) : check_(check) {
    for (size_t i = 0; i < check.bitmaps.size(); ++i) {
      const BitmapCheck& b = check.bitmaps[i];
      if (b.placement != Placement::kInside || b.data_crc) continue;
      by_end_.push_back(static_cast<uint32_t>(i));
      cuts_.push_back(Start(i));
      cuts_.push_back(End(i));
    }
    std::sort(cuts_.begin(), cuts_.end());
    cuts_.erase(std::unique(cuts_.begin(), cuts_.end()), cuts_.end());
    // Each stretch by the cut it ends at, so that its CRC is joined there.
    std::sort(by_end_.begin(), by_end_.end(),
              [&](uint32_t a, uint32_t b) { return End(a) < End(b); });
    starting_.assign(cuts_.size() + 1, 0);
    for (const uint32_t i : by_end_) {
      ++starting_[Cut(Start(i))];
      --starting_[Cut(End(i))];
    }
  }

  const std::vector<uint64_t>& cuts() const { return cuts_; }
  const Numbers& by_end() const { return by_end_; }
  uint64_t Start(size_t i) const { return static_cast<uint64_t>(check_.bitmaps[i].data_at); }
  uint64_t End(size_t i) const { return Start(i) + check_.bitmaps[i].data_bytes; }
  size_t Cut(uint64_t at) const {
    return static_cast<size_t>(std::lower_bound(cuts_.begin(), cuts_.end(), at) - cuts_.begin());
  }
  // How many more stretches cover the bytes after cut j than before it.
  int Starting(size_t j) const { return starting_[j]; }

 private:
  const PicCheck& check_;
  std::vector<uint64_t> cuts_;
  Numbers by_end_;
  std::vector<int> starting_;
};

// Reads [at, end) and runs the CRC over it.
bool ReadInto(ByteSource& source, uint64_t at, uint64_t end, std::span<uint8_t> block,
              uint16_t& crc) {
  while (at < end) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(end - at, SIZE_MAX));
    const std::span<const uint8_t> bytes = source.View(at, want, block);
    if (bytes.empty()) return false;
    crc = Crc16Update(bytes, crc);
    at += bytes.size();
  }
  return true;
}

// Bitmaps [0, settled_) are checked; tells `progress` when that grows.
class Settling {
 public:
  Settling(const PicCheck& check, const CheckProgress& progress)
      : check_(check), progress_(progress) {}
  void Advance(uint64_t read) {
    const size_t was = settled_;
    while (settled_ < check_.bitmaps.size() && Settled(check_.bitmaps[settled_])) ++settled_;
    if (settled_ > was && progress_) progress_(settled_, read);
  }

 private:
  static bool Settled(const BitmapCheck& b) {
    return b.placement != Placement::kInside || b.data_crc.has_value();
  }
  const PicCheck& check_;
  const CheckProgress& progress_;
  size_t settled_ = 0;
};

uint64_t UsedEnd(const PicCheck& check) {
  if (check.TableCutShort()) return check.file_size;
  uint64_t end = DataAreaAt(check.bitmaps.size());
  for (const BitmapCheck& bitmap : check.bitmaps) {
    if (bitmap.placement == Placement::kOutside || bitmap.data_bytes == 0) continue;
    const int64_t data_end = bitmap.data_at + static_cast<int64_t>(bitmap.data_bytes);
    end = std::max(end, std::min(check.file_size, static_cast<uint64_t>(data_end)));
  }
  return end;
}

}  // namespace

bool PicCheck::TableCutShort() const {
  return header_cut_short || bitmaps.size() < header.header.bitmap_count;
}

bool PicCheck::Sound() const {
  if (!IsPic() || read_failed || header.verdict != HeaderVerdict::kSound) return false;
  if (TableCutShort()) return false;
  return std::all_of(bitmaps.begin(), bitmaps.end(),
                     [](const BitmapCheck& b) { return b.Sound(); });
}

PicCheck CheckPicLayout(ByteSource& source) {
  PicCheck check;
  check.file_size = source.Size();
  std::array<uint8_t, kHeaderBytes> header = {};
  const size_t head = static_cast<size_t>(std::min<uint64_t>(check.file_size, kHeaderBytes));
  if (!source.ReadAt(0, std::span(header).first(head))) {
    check.read_failed = true;
    return check;
  }
  check.header = DecodeHeader(header);
  if (head < kHeaderBytes) {
    check.header.verdict = HeaderVerdict::kNotPic;
    check.header_cut_short = HasPicSignature(std::span(header).first(head));
    return check;
  }
  if (check.header.verdict == HeaderVerdict::kNotPic) return check;
  // Cleared once a file, though every byte used is read first: the C++
  // library of the browser build (emscripten 3.1) has no _for_overwrite.
  const auto storage = std::make_unique<uint8_t[]>(kBlockBytes);
  check.read_failed = !ReadTable(source, check, std::span(storage.get(), kBlockBytes));
  NoteSharing(check);
  check.trailing_bytes = check.file_size - UsedEnd(check);
  return check;
}

namespace {

// Data that no two bitmaps share: each bitmap's read as it comes, in the
// table's order.
bool CheckApart(ByteSource& source, PicCheck& check, std::span<uint8_t> block, Settling& settling) {
  uint64_t read = 0;
  for (BitmapCheck& bitmap : check.bitmaps) {
    if (bitmap.placement != Placement::kInside || bitmap.data_crc) continue;
    const auto at = static_cast<uint64_t>(bitmap.data_at);
    uint16_t crc = 0;
    if (!ReadInto(source, at, at + bitmap.data_bytes, block, crc)) return false;
    bitmap.data_crc = crc;
    read += bitmap.data_bytes;
    settling.Advance(read);
  }
  return true;
}

// Data that bitmaps share: read once from cut to cut in file order, each
// bitmap's CRC joined at the cut where its data ends.
bool CheckByCuts(ByteSource& source, PicCheck& check, std::span<uint8_t> block,
                 Settling& settling) {
  const DataCuts data(check);
  const std::vector<uint64_t>& cuts = data.cuts();
  // The CRC of the data from the last cut where none was to be read (0 at
  // each such cut) up to each cut.
  std::vector<uint16_t> crc_at(cuts.size());
  uint16_t crc = 0;
  uint64_t read = 0;
  int covering = 0;
  auto ending = data.by_end().begin();
  for (size_t j = 0; j < cuts.size(); ++j) {
    crc_at[j] = crc;
    for (; ending != data.by_end().end() && data.End(*ending) == cuts[j]; ++ending) {
      const uint64_t start = data.Start(*ending);
      check.bitmaps[*ending].data_crc = Crc16Combine(crc_at[data.Cut(start)], crc, cuts[j] - start);
    }
    settling.Advance(read);
    covering += data.Starting(j);
    if (covering == 0) {
      crc = 0;  // a stretch of no bitmap's data: not read
    } else if (ReadInto(source, cuts[j], cuts[j + 1], block, crc)) {
      read += cuts[j + 1] - cuts[j];
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void CheckPicData(ByteSource& source, PicCheck& check, const CheckProgress& progress) {
  Settling settling(check, progress);
  settling.Advance(0);
  if (check.read_failed) return;
  const auto storage = std::make_unique<uint8_t[]>(kBlockBytes);
  const std::span<uint8_t> block(storage.get(), kBlockBytes);
  const bool shared = std::any_of(check.bitmaps.begin(), check.bitmaps.end(),
                                  [](const BitmapCheck& b) { return b.overlaps.has_value(); });
  const bool read = shared ? CheckByCuts(source, check, block, settling)
                           : CheckApart(source, check, block, settling);
  check.read_failed = !read;
}

PicCheck CheckPicFile(ByteSource& source) {
  PicCheck check = CheckPicLayout(source);
  if (check.IsPic() && !check.header_cut_short) CheckPicData(source, check);
  return check;
}

}  // namespace psion
