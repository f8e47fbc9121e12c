#include "format/mbm_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

namespace psion {
namespace {

// Lines gathered into a fixed block, to be written at once, without a
// check of room at each piece: a bitmap's line is far shorter than
// kLongestLine, and the block is written out before it could overflow.
class TextBlock {
 public:
  static constexpr size_t kBlock = size_t{64} * 1024;
  static constexpr size_t kLongestLine = 512;

  bool Full() const { return used_ >= kBlock; }
  std::string_view text() const { return {bytes_.data(), used_}; }
  void Clear() { used_ = 0; }

  TextBlock& operator+=(std::string_view piece) {
    std::memcpy(bytes_.data() + used_, piece.data(), piece.size());
    used_ += piece.size();
    return *this;
  }
  TextBlock& operator+=(char c) {
    bytes_[used_++] = c;
    return *this;
  }
  void append(const char* first, const char* last) {
    *this += std::string_view(first, static_cast<size_t>(last - first));
  }

 private:
  std::array<char, kBlock + kLongestLine> bytes_;
  size_t used_ = 0;
};

std::string Plural(uint64_t count, std::string_view one) {
  return std::to_string(count) + " " + std::string(one) + (count == 1 ? "" : "s");
}

std::string Hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string Size(const BitmapHeader& h) {
  return std::to_string(h.width) + " x " + std::to_string(h.height);
}

template <typename Text>
void AppendNumber(Text& text, uint64_t number) {
  char digits[24];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The listing's pieces are appended to one text rather than made as
// strings and added: a file may hold 65535 bitmaps, each a line. `Text` is
// a std::string or a TextBlock.
template <typename Text>
void AppendCompression(Text& text, uint32_t compression) {
  switch (static_cast<Compression>(compression)) {
    case Compression::kNone:
      text += "plain";
      return;
    case Compression::kByteRle:
      text += "byte RLE";
      return;
    case Compression::kRle12:
      text += "12-bit RLE";
      return;
    case Compression::kRle16:
      text += "16-bit RLE";
      return;
    case Compression::kRle24:
      text += "24-bit RLE";
      return;
  }
  text += "compression ";
  AppendNumber(text, compression);
}

std::string CompressionText(uint32_t compression) {
  std::string text;
  AppendCompression(text, compression);
  return text;
}

template <typename Text>
void AppendPlural(Text& text, uint64_t count, std::string_view one) {
  AppendNumber(text, count);
  text += ' ';
  text += one;
  if (count != 1) text += 's';
}

template <typename Text>
void AppendDepth(Text& text, const BitmapHeader& h) {
  const std::optional<PixelFormat> format = FormatOf(h);
  AppendPlural(text, h.bits_per_pixel, "bit");
  text += " a pixel, ";
  if (!format) {
    text += "colour field ";
    AppendNumber(text, h.color);
    return;
  }
  switch (format->form) {
    case PixelForm::kGray:
      text += "gray";
      return;
    case PixelForm::kPalette:
      text += "colour, ";
      AppendNumber(text, uint64_t{1} << h.bits_per_pixel);
      text += "-colour palette";
      return;
    case PixelForm::kRgb:
      text += "colour";
      return;
  }
}

std::string DepthText(const BitmapHeader& h) {
  std::string text;
  AppendDepth(text, h);
  return text;
}

template <typename Text>
void AppendBitmapLine(Text& text, const MbmBitmap& b, size_t index) {
  text += "bitmap ";
  AppendNumber(text, index + 1);
  text += ": ";
  if (b.fault == BitmapFault::kHeaderOutside) {
    text += "header at ";
    AppendNumber(text, b.at);
    text += ", outside the file\n";
    return;
  }
  const BitmapHeader& h = b.header;
  AppendNumber(text, h.width);
  text += " x ";
  AppendNumber(text, h.height);
  text += ", ";
  AppendDepth(text, h);
  text += ", ";
  AppendCompression(text, h.compression);
  text += ", header at ";
  AppendNumber(text, b.at);
  text += ", data at ";
  AppendNumber(text, b.data_at);
  text += " (";
  AppendPlural(text, b.data_bytes, "byte");
  text += b.fault != BitmapFault::kNone ? "), faulty\n" : ")\n";
}

std::string BitmapFaultText(const MbmBitmap& b) {
  const BitmapHeader& h = b.header;
  const auto makes = [&] {
    return Size(h) + " at " + Plural(h.bits_per_pixel, "bit") + " a pixel makes " +
           Plural(b.row_bytes() * h.height, "byte");
  };
  switch (b.fault) {
    case BitmapFault::kNone:
      return "";
    case BitmapFault::kHeaderOutside:
      return "its header at " + std::to_string(b.at) + " lies outside the file";
    case BitmapFault::kHeaderLength:
      return "its header length is " + std::to_string(h.header_length) + " and its length " +
             std::to_string(h.length) + " (a header is 40 bytes)";
    case BitmapFault::kDataPastEnd:
      return "its length " + std::to_string(h.length) + " runs past the end of the file";
    case BitmapFault::kUnknownDepth:
      return DepthText(h) + ": no known kind of pixel";
    case BitmapFault::kUnknownCompression:
      return "unknown compression " + std::to_string(h.compression);
    case BitmapFault::kCompressionMisfit:
      return CompressionText(h.compression) + " on pixels of " + Plural(h.bits_per_pixel, "bit");
    case BitmapFault::kNoPixels:
      return "it has no pixels (" + Size(h) + ")";
    case BitmapFault::kTooLarge:
      return Size(h) + " is larger than 65535 pixels a side";
    case BitmapFault::kLengthsDisagree:
      return "its data is " + Plural(b.data_bytes, "byte") + ", but " + makes();
    case BitmapFault::kMoreThanDataHolds:
      return "its " + Plural(b.data_bytes, "byte") + " of " + CompressionText(h.compression) +
             " cannot make its rows: " + makes();
    case BitmapFault::kEndsEarly:
      return "its " + CompressionText(h.compression) + " data ends early, in row " +
             std::to_string(b.fault_row + 1) + " of " + std::to_string(h.height);
    case BitmapFault::kRunsPastRows:
      return "its " + CompressionText(h.compression) + " data runs past its last row";
  }
  return "";
}

// A Sketch file's page, where it gives one.
std::string PageLine(const MbmFile& file) {
  const SketchPage& page = file.sketch_page;
  if (file.kind != EpocKind::kSketch || file.bitmaps.empty() ||
      (page.width | page.height | page.x | page.y) == 0) {
    return "";
  }
  return "page: " + std::to_string(page.width) + " x " + std::to_string(page.height) +
         ", the bitmap at " + std::to_string(page.x) + ", " + std::to_string(page.y) +
         (PageHolds(page, file.bitmaps[0].header) ? ""
                                                  : ", which does not hold it: the bitmap alone") +
         "\n";
}

}  // namespace

std::string KindText(EpocKind kind) {
  switch (kind) {
    case EpocKind::kMbm:
      return "an MBM file";
    case EpocKind::kExportedMbm:
      return "an exported MBM file";
    case EpocKind::kAif:
      return "an AIF file";
    case EpocKind::kSketch:
      return "a Sketch file";
    case EpocKind::kOther:
      break;
  }
  return "a Series 5 file";
}

std::string PictureBitmaps(const EpocPicture& picture) {
  if (!picture.mask) return "bitmap " + std::to_string(picture.bitmap + 1);
  return "bitmaps " + std::to_string(picture.bitmap + 1) + " and " +
         std::to_string(*picture.mask + 1);
}

std::string BitmapLines(std::span<const MbmBitmap> bitmaps, size_t first) {
  std::string text;
  // Gathered a block at a time: appended piece by piece, a text of 65535
  // lines would check its room at each piece and grow through copies.
  const auto block = std::make_unique<TextBlock>();
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    AppendBitmapLine(*block, bitmaps[i], first + i);
    if (block->Full()) {
      text += block->text();
      block->Clear();
    }
  }
  return text += block->text();
}

void WriteMbmListing(std::ostream& out, std::string_view name, const MbmFile& file,
                     const std::vector<EpocPicture>& pictures, std::span<const std::string> lines) {
  out << std::string(name) + ": " + KindText(file.kind) + ", " + Plural(file.count, "bitmap") +
             ", " + Plural(file.file_size, "byte") + "\n";
  if (lines.empty()) {
    // Written a block at a time, never held whole.
    constexpr size_t kBitmapsABlock = 512;
    for (size_t first = 0; first < file.bitmaps.size(); first += kBitmapsABlock) {
      const size_t count = std::min(kBitmapsABlock, file.bitmaps.size() - first);
      out << BitmapLines(std::span(file.bitmaps).subspan(first, count), first);
    }
  }
  for (const std::string& some : lines) out << some;
  std::string text;
  for (size_t i = 0; i < pictures.size() && file.kind == EpocKind::kAif; ++i) {
    const EpocPicture& p = pictures[i];
    text += "icon " + std::to_string(i + 1) + ": " + PictureBitmaps(p) +
            (p.mask ? ", the picture and its mask" : ", without a mask") +
            (Drawable(file, p) ? "" : ", cannot be drawn") + "\n";
  }
  out << text << PageLine(file);
}

void ForEachMbmFinding(const MbmFile& file, const std::function<void(const Finding&)>& found) {
  if (file.header_cut_short) {
    found({"the header is cut short (" + std::to_string(file.file_size) + " of 20 bytes)"});
    return;
  }
  if (!file.checksum_matches) {
    found({"the UID checksum is " + Hex32(file.uids.checksum) + ", but the UIDs make " +
           Hex32(UidChecksum(file.uids))});
  }
  const std::string trailer = file.kind == EpocKind::kSketch ? "section table" : "trailer";
  if (file.trailer_fault == TrailerFault::kOutside) {
    found({"the " + trailer + " offset " + std::to_string(file.trailer_at) +
           " lies outside the file"});
  }
  if (file.trailer_fault == TrailerFault::kNoSketch) {
    found({"the section table names no Sketch section"});
  }
  if (file.trailer_fault == TrailerFault::kCutShort && file.kind == EpocKind::kSketch) {
    found({"the section table is cut short"});
  } else if (file.trailer_fault == TrailerFault::kCutShort) {
    found({"the trailer is cut short: " + std::to_string(file.bitmaps.size()) + " of " +
           Plural(file.count, "offset") + " in the file"});
  }
  if (TooManyBitmaps(file.count)) {
    found({"the trailer names " + Plural(file.count, "bitmap") + "; the first " +
           std::to_string(kMostBitmaps) + " are read"});
  }
  for (size_t i = 0; i < file.bitmaps.size(); ++i) {
    if (file.bitmaps[i].fault == BitmapFault::kNone) continue;
    const std::string text = BitmapFaultText(file.bitmaps[i]);
    if (!text.empty()) found({"bitmap " + std::to_string(i + 1) + ": " + text});
  }
}

}  // namespace psion
