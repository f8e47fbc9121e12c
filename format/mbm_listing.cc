#include "format/mbm_listing.h"

#include <charconv>
#include <cstdio>

namespace psion {
namespace {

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

void AppendNumber(std::string& text, uint64_t number) {
  char digits[24];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The listing's pieces are appended to one text rather than made as
// strings and added: a file may hold 65535 bitmaps, each a line.
void AppendCompression(std::string& text, uint32_t compression) {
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

void AppendPlural(std::string& text, uint64_t count, std::string_view one) {
  AppendNumber(text, count);
  text += ' ';
  text += one;
  if (count != 1) text += 's';
}

void AppendDepth(std::string& text, const BitmapHeader& h) {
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

void AppendBitmapLine(std::string& text, const MbmBitmap& b, size_t index) {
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

void WriteMbmListing(std::ostream& out, std::string_view name, const MbmFile& file,
                     const std::vector<EpocPicture>& pictures) {
  std::string text = std::string(name) + ": " + KindText(file.kind) + ", " +
                     Plural(file.count, "bitmap") + ", " + Plural(file.file_size, "byte") + "\n";
  // Written a block at a time: the whole listing of a large file would
  // grow through copies of itself.
  constexpr size_t kBlock = size_t{64} * 1024;
  text.reserve(2 * kBlock);
  for (size_t i = 0; i < file.bitmaps.size(); ++i) {
    AppendBitmapLine(text, file.bitmaps[i], i);
    if (text.size() >= kBlock) {
      out << text;
      text.clear();
    }
  }
  for (size_t i = 0; i < pictures.size() && file.kind == EpocKind::kAif; ++i) {
    const EpocPicture& p = pictures[i];
    text += "icon " + std::to_string(i + 1) + ": " + PictureBitmaps(p) +
            (p.mask ? ", the picture and its mask" : ", without a mask") +
            (Drawable(file, p) ? "" : ", cannot be drawn") + "\n";
  }
  out << text;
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
