#include "format/mbm_listing.h"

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

std::string CompressionText(uint32_t compression) {
  switch (static_cast<Compression>(compression)) {
    case Compression::kNone:
      return "plain";
    case Compression::kByteRle:
      return "byte RLE";
    case Compression::kRle12:
      return "12-bit RLE";
    case Compression::kRle16:
      return "16-bit RLE";
    case Compression::kRle24:
      return "24-bit RLE";
  }
  return "compression " + std::to_string(compression);
}

std::string DepthText(const BitmapHeader& h) {
  const std::optional<PixelFormat> format = FormatOf(h);
  std::string text = Plural(h.bits_per_pixel, "bit") + " a pixel, ";
  if (!format) return text + "colour field " + std::to_string(h.color);
  switch (format->form) {
    case PixelForm::kGray:
      return text + "gray";
    case PixelForm::kPalette:
      return text + "colour, " + std::to_string(1u << h.bits_per_pixel) + "-colour palette";
    case PixelForm::kRgb:
      return text + "colour";
  }
  return text;
}

std::string BitmapLine(const MbmBitmap& b, size_t index) {
  std::string line = "bitmap " + std::to_string(index + 1) + ": ";
  if (b.fault == BitmapFault::kHeaderOutside) {
    return line + "header at " + std::to_string(b.at) + ", outside the file\n";
  }
  const BitmapHeader& h = b.header;
  line += Size(h) + ", " + DepthText(h) + ", " + CompressionText(h.compression);
  line += ", header at " + std::to_string(b.at) + ", data at " + std::to_string(b.data_at) + " (" +
          Plural(b.data_bytes, "byte") + ")";
  if (b.fault != BitmapFault::kNone) line += ", faulty";
  return line + "\n";
}

std::string BitmapFaultText(const MbmBitmap& b) {
  const BitmapHeader& h = b.header;
  const std::string makes = Size(h) + " at " + Plural(h.bits_per_pixel, "bit") + " a pixel makes " +
                            Plural(b.row_bytes() * h.height, "byte");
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
      return "its data is " + Plural(b.data_bytes, "byte") + ", but " + makes;
    case BitmapFault::kMoreThanDataHolds:
      return "its " + Plural(b.data_bytes, "byte") + " of " + CompressionText(h.compression) +
             " cannot make its rows: " + makes;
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
  for (size_t i = 0; i < file.bitmaps.size(); ++i) text += BitmapLine(file.bitmaps[i], i);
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
    const std::string text = BitmapFaultText(file.bitmaps[i]);
    if (!text.empty()) found({"bitmap " + std::to_string(i + 1) + ": " + text});
  }
}

}  // namespace psion
