#include "codecs/netpbm_reader.h"

#include <cctype>
#include <cstddef>

#include "imaging/gray_rows.h"

namespace psion {
namespace {

struct Header {
  char type = 0;  // '1' to '6'
  size_t width = 0;
  size_t height = 0;
  unsigned maxval = 1;
  size_t data = 0;  // where the pixels begin
};

bool IsPlain(char type) { return type <= '3'; }
size_t Channels(char type) { return type == '3' || type == '6' ? 3 : 1; }

// Reads header fields: blanks and # comments between whole numbers.
class Scanner {
 public:
  explicit Scanner(std::span<const uint8_t> bytes, size_t at) : bytes_(bytes), at_(at) {}
  void SkipSpace() {
    while (at_ < bytes_.size()) {
      if (bytes_[at_] == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r') ++at_;
      } else if (std::isspace(bytes_[at_]) != 0) {
        ++at_;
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
    while (at_ < bytes_.size() && std::isdigit(bytes_[at_]) != 0 && count < digits) {
      value = value * 10 + (bytes_[at_++] - '0');
      ++count;
    }
    return count > 0 && (at_ >= bytes_.size() || std::isdigit(bytes_[at_]) == 0);
  }
  size_t at() const { return at_; }
  void Skip() { ++at_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_;
};

bool ReadHeader(std::span<const uint8_t> bytes, Header& header, std::string& fault) {
  header.type = static_cast<char>(bytes[1]);
  Scanner scan(bytes, 2);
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
  header.data = scan.at() + (IsPlain(header.type) ? 0 : 1);
  return true;
}

// Reads the picture's samples in order, each scaled to 0..255.
class Samples {
 public:
  Samples(std::span<const uint8_t> bytes, const Header& header)
      : bytes_(bytes), header_(header), scan_(bytes, header.data), at_(header.data) {}
  bool Next(uint8_t& value) {
    unsigned sample = 0;
    if (!Raw(sample)) return false;
    if (header_.type == '1' || header_.type == '4') {
      value = sample != 0 ? 0 : 255;
    } else {
      value = static_cast<uint8_t>((sample * 255 + header_.maxval / 2) / header_.maxval);
    }
    return sample <= header_.maxval;
  }

 private:
  bool Raw(unsigned& sample) {
    if (header_.type == '1') {
      scan_.SkipSpace();
      if (scan_.at() >= bytes_.size()) return false;
      sample = bytes_[scan_.at()] == '1' ? 1 : 0;
      const bool digit = bytes_[scan_.at()] == '0' || bytes_[scan_.at()] == '1';
      scan_.Skip();
      return digit;
    }
    if (IsPlain(header_.type)) {
      size_t value = 0;
      if (!scan_.Number(value, 5)) return false;
      sample = static_cast<unsigned>(value);
      return true;
    }
    const size_t bytes = header_.maxval > 255 ? 2 : 1;
    if (at_ + bytes > bytes_.size()) return false;
    sample = bytes == 2 ? (bytes_[at_] << 8 | bytes_[at_ + 1]) : bytes_[at_];
    at_ += bytes;
    return true;
  }

  std::span<const uint8_t> bytes_;
  const Header& header_;
  Scanner scan_;
  size_t at_;
};

// PBM's raw rows hold 8 pixels a byte, each row starting on a byte.
bool DecodeRawBits(std::span<const uint8_t> bytes, const Header& header, GrayPicture& picture) {
  const size_t row_bytes = (header.width + 7) / 8;
  if (header.data > bytes.size() || (bytes.size() - header.data) / row_bytes < header.height)
    return false;
  for (size_t y = 0; y < header.height; ++y) {
    const uint8_t* row = &bytes[header.data + y * row_bytes];
    for (size_t x = 0; x < header.width; ++x) {
      const bool black = (row[x / 8] >> (7 - x % 8) & 1) != 0;
      picture.pixels[y * header.width + x] = black ? 0 : 255;
    }
  }
  return true;
}

// Samples at least a byte each, but for raw PBM's eight a byte: a header
// whose size the file cannot hold is refused before anything is made for
// it. (A raw PBM of fewer than eight rows holds fewer bytes than its width.)
bool SizeFits(std::span<const uint8_t> bytes, const Header& header) {
  const size_t rest = header.data <= bytes.size() ? bytes.size() - header.data : 0;
  const bool bits = header.type == '4';
  if (!bits && header.width > rest) return false;  // and width * channels cannot overflow
  const size_t per_row = bits ? (header.width + 7) / 8 : header.width * Channels(header.type);
  return per_row <= rest && rest / per_row >= header.height;
}

}  // namespace

// The magic number may be followed at once by a comment ("P5#..."), as
// netpbm's own programs take it. P7 (PAM) is known, so that it is named,
// but not read.
bool LooksLikeNetpbm(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7' &&
         (std::isspace(bytes[2]) != 0 || bytes[2] == '#');
}

namespace {

constexpr char kPamNotRead[] = "a netpbm PAM picture (P7) is not read";

bool IsPam(std::span<const uint8_t> bytes) { return bytes[1] == '7'; }

}  // namespace

ProbeResult ProbeNetpbm(std::span<const uint8_t> bytes) {
  if (IsPam(bytes)) return {DecodeFault::kUnsupported, kPamNotRead, {}};
  ProbeResult result;
  Header header;
  if (!ReadHeader(bytes, header, result.detail)) {
    result.fault = DecodeFault::kDamaged;
    return result;
  }
  result.info = {PictureKind::kNetpbm, {header.width, header.height}, kUpright};
  return result;
}

DecodeResult DecodeNetpbm(std::span<const uint8_t> bytes, const Backdrop& backdrop) {
  if (IsPam(bytes)) return DecodeFailure(DecodeFault::kUnsupported, kPamNotRead);
  Header header;
  std::string fault;
  if (!ReadHeader(bytes, header, fault)) return DecodeFailure(DecodeFault::kDamaged, fault);
  if (!SizeFits(bytes, header))
    return DecodeFailure(DecodeFault::kDamaged, "the netpbm picture is cut short");
  DecodeResult result;
  result.picture = WhitePicture(header.width, header.height);
  if (header.type == '4') {
    if (!DecodeRawBits(bytes, header, result.picture)) {
      return DecodeFailure(DecodeFault::kDamaged, "the netpbm picture is cut short");
    }
    // Black and white alone: only a key of either can change them.
    for (uint8_t& gray : result.picture.pixels) gray = GrayOver({gray, gray, gray}, 255, backdrop);
    return result;
  }
  Samples samples(bytes, header);
  const size_t channels = Channels(header.type);
  uint8_t pixel[3] = {};
  for (uint8_t& gray : result.picture.pixels) {
    for (size_t c = 0; c < channels; ++c) {
      if (!samples.Next(pixel[c])) {
        return DecodeFailure(DecodeFault::kDamaged, "the netpbm picture is cut short or broken");
      }
    }
    GrayFromRow(pixel, channels == 3 ? PixelLayout::kRgb : PixelLayout::kGray, {&gray, 1},
                backdrop);
  }
  return result;
}

}  // namespace psion
