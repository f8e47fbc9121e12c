#include "codecs/netpbm_reader.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <vector>

#include "codecs/source_reader.h"
#include "imaging/gray_row_sink.h"

namespace psion {
namespace {

struct Header {
  char type = 0;  // '1' to '6'
  size_t width = 0;
  size_t height = 0;
  unsigned maxval = 1;
  uint64_t data = 0;  // where the pixels begin
};

bool IsPlain(char type) { return type <= '3'; }
size_t Channels(char type) { return type == '3' || type == '6' ? 3 : 1; }

// Reads header fields and plain samples: blanks and # comments between
// whole numbers.
class Scanner {
 public:
  explicit Scanner(SourceReader& reader) : reader_(reader) {}
  // The next byte, or -1 at the end.
  int Peek() {
    const std::span<const uint8_t> next = reader_.Peek();
    return next.empty() ? -1 : next[0];
  }
  void Skip() { reader_.Skip(1); }
  void SkipSpace() {
    for (int c = Peek(); c >= 0; c = Peek()) {
      if (c == '#') {
        while (c >= 0 && c != '\n' && c != '\r') {
          Skip();
          c = Peek();
        }
      } else if (std::isspace(c) != 0) {
        Skip();
      } else {
        return;
      }
    }
  }
  // A whole number of at most `digits` digits; false when there is none.
  bool Number(size_t& value, size_t digits = 9) {
    SkipSpace();
    value = 0;
    size_t count = 0;
    int c = Peek();
    while (c >= 0 && std::isdigit(c) != 0 && count < digits) {
      value = value * 10 + static_cast<size_t>(c - '0');
      ++count;
      Skip();
      c = Peek();
    }
    return count > 0 && (c < 0 || std::isdigit(c) == 0);
  }

 private:
  SourceReader& reader_;
};

bool ReadHeader(SourceReader& reader, Header& header, std::string& fault) {
  std::array<uint8_t, 2> magic{};
  reader.Read(magic);
  header.type = static_cast<char>(magic[1]);
  Scanner scan(reader);
  size_t maxval = 1;
  if (!scan.Number(header.width) || !scan.Number(header.height) ||
      (header.type != '1' && header.type != '4' && !scan.Number(maxval, 5))) {
    fault = "the netpbm header is cut or broken";
    return false;
  }
  if (header.width == 0 || header.height == 0 || maxval == 0 || maxval > 65535) {
    fault = "the netpbm header gives no size or a wrong maxval";
    return false;
  }
  header.maxval = static_cast<unsigned>(maxval);
  // One blank ends the header of a raw picture; a plain one may have more.
  header.data = reader.at() + (IsPlain(header.type) ? 0 : 1);
  return true;
}

uint8_t Scaled(unsigned sample, unsigned maxval) {
  return static_cast<uint8_t>((sample * 255 + maxval / 2) / maxval);
}

// A plain picture's samples in order, each scaled to 0..255.
bool PlainRow(Scanner& scan, const Header& header, std::span<uint8_t> row) {
  for (uint8_t& value : row) {
    if (header.type == '1') {
      scan.SkipSpace();
      const int c = scan.Peek();
      if (c != '0' && c != '1') return false;
      scan.Skip();
      value = c == '1' ? 0 : 255;
      continue;
    }
    size_t sample = 0;
    if (!scan.Number(sample, 5) || sample > header.maxval) return false;
    value = Scaled(static_cast<unsigned>(sample), header.maxval);
  }
  return true;
}

// A raw picture's row of samples, one byte each or two (big-endian).
bool RawRow(SourceReader& reader, const Header& header, std::vector<uint8_t>& stored,
            std::span<uint8_t> row) {
  const size_t bytes = header.maxval > 255 ? 2 : 1;
  stored.resize(row.size() * bytes);
  if (reader.Read(stored) != stored.size()) return false;
  for (size_t i = 0; i < row.size(); ++i) {
    const unsigned sample =
        bytes == 2 ? unsigned{stored[2 * i]} << 8 | stored[2 * i + 1] : stored[i];
    if (sample > header.maxval) return false;
    row[i] = Scaled(sample, header.maxval);
  }
  return true;
}

// PBM's raw rows hold 8 pixels a byte, each row starting on a byte.
bool RawBitsRow(SourceReader& reader, const Header& header, std::vector<uint8_t>& stored,
                std::span<uint8_t> row) {
  stored.resize((header.width + 7) / 8);
  if (reader.Read(stored) != stored.size()) return false;
  for (size_t x = 0; x < header.width; ++x) {
    row[x] = (stored[x / 8] >> (7 - x % 8) & 1) != 0 ? 0 : 255;
  }
  return true;
}

// Samples at least a byte each, but for raw PBM's eight a byte: a header
// whose size the file cannot hold is refused before anything is made for
// it. (A raw PBM of fewer than eight rows holds fewer bytes than its width.)
bool SizeFits(uint64_t size, const Header& header) {
  const uint64_t rest = header.data <= size ? size - header.data : 0;
  const bool bits = header.type == '4';
  if (!bits && header.width > rest) return false;  // and width * channels cannot overflow
  const size_t per_row = bits ? (header.width + 7) / 8 : header.width * Channels(header.type);
  return per_row <= rest && rest / per_row >= header.height;
}

constexpr char kPamNotRead[] = "a netpbm PAM picture (P7) is not read";

bool IsPam(ByteSource& source) {
  std::array<uint8_t, 2> room{};
  const std::span<const uint8_t> head = ReadHead(source, room);
  return head.size() == 2 && head[1] == '7';
}

}  // namespace

// The magic number may be followed at once by a comment ("P5#..."), as
// netpbm's own programs take it. P7 (PAM) is known, so that it is named,
// but not read.
bool LooksLikeNetpbm(std::span<const uint8_t> head) {
  return head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7' &&
         (std::isspace(head[2]) != 0 || head[2] == '#');
}

ProbeResult ProbeNetpbm(ByteSource& source) {
  if (IsPam(source)) return {DecodeFault::kUnsupported, kPamNotRead, {}};
  ProbeResult result;
  Header header;
  SourceReader reader(source);
  if (!ReadHeader(reader, header, result.detail)) {
    result.fault = DecodeFault::kDamaged;
    return result;
  }
  result.info = {PictureKind::kNetpbm, {header.width, header.height}, kUpright};
  return result;
}

DecodeStatus DecodeNetpbm(ByteSource& source, RowSink& sink) {
  if (IsPam(source)) return Faulted(DecodeFault::kUnsupported, kPamNotRead);
  Header header;
  std::string fault;
  SourceReader reader(source);
  if (!ReadHeader(reader, header, fault)) return Faulted(DecodeFault::kDamaged, fault);
  if (!SizeFits(source.Size(), header))
    return Faulted(DecodeFault::kDamaged, "the netpbm picture is cut short");
  reader.Seek(header.data);
  const size_t channels = Channels(header.type);
  const PixelLayout layout = channels == 3 ? PixelLayout::kRgb : PixelLayout::kGray;
  std::vector<uint8_t> row(header.width * channels);
  std::vector<uint8_t> stored;
  Scanner scan(reader);
  sink.Begin({header.width, header.height});
  for (size_t y = 0; y < header.height; ++y) {
    const bool read = header.type == '4'     ? RawBitsRow(reader, header, stored, row)
                      : IsPlain(header.type) ? PlainRow(scan, header, row)
                                             : RawRow(reader, header, stored, row);
    if (!read) {
      return Faulted(DecodeFault::kDamaged, header.type == '4'
                                                ? "the netpbm picture is cut short"
                                                : "the netpbm picture is cut short or broken");
    }
    sink.Row(row, layout);
  }
  return {};
}

ProbeResult ProbeNetpbm(std::span<const uint8_t> bytes) {
  MemorySource source(bytes);
  return ProbeNetpbm(source);
}

DecodeResult DecodeNetpbm(std::span<const uint8_t> bytes, const Backdrop& backdrop) {
  MemorySource source(bytes);
  WholeGraySink sink(backdrop);
  DecodeStatus status = DecodeNetpbm(source, sink);
  if (!status.ok()) return DecodeFailure(status.fault, std::move(status.detail));
  return {DecodeFault::kNone, "", sink.Take()};
}

}  // namespace psion
