#include "format/listing.h"

#include <charconv>
#include <concepts>
#include <cstdio>

namespace psion {
namespace {

std::string Hex16(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

std::string Plural(uint64_t count, std::string_view one) {
  return std::to_string(count) + " " + std::string(one) + (count == 1 ? "" : "s");
}

std::string Size(const BitmapDescriptor& d) {
  return std::to_string(d.width) + " x " + std::to_string(d.height);
}

// Appends texts and numbers to a string: the listing of a large file has
// tens of thousands of them.
class Appender {
 public:
  explicit Appender(std::string& out) : out_(out) {}
  Appender& operator<<(std::string_view text) {
    out_ += text;
    return *this;
  }
  template <std::integral T>
  Appender& operator<<(T number) {
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    return *this;
  }
  Appender& Hex(uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const char text[] = {'0',
                         'x',
                         kDigits[value >> 12],
                         kDigits[value >> 8 & 15],
                         kDigits[value >> 4 & 15],
                         kDigits[value & 15]};
    out_.append(text, sizeof text);
    return *this;
  }

 private:
  std::string& out_;
};

std::string_view PlacementText(Placement placement) {
  switch (placement) {
    case Placement::kInside:
      return "";
    case Placement::kPartlyOutside:
      return ", partly outside the file";
    case Placement::kOutside:
      return ", outside the file";
  }
  return "";
}

std::string_view PartsText(const BitmapCheck& bitmap) {
  if (bitmap.on_header && bitmap.on_table) return ", on the header and the descriptor table";
  if (bitmap.on_header) return ", on the header";
  if (bitmap.on_table) return ", on the descriptor table";
  return "";
}

// What else lies where the data lies, and the unused bytes before it: notes
// of the bitmap line, none of them in an ordinary file.
void AppendSharing(const BitmapCheck& bitmap, Appender& line) {
  if (bitmap.unused_before > 0) {
    line << ", after " << bitmap.unused_before
         << (bitmap.unused_before == 1 ? " unused byte" : " unused bytes");
  }
  line << PartsText(bitmap);
  if (bitmap.overlaps) {
    line << (bitmap.same_data ? ", the same as bitmap " : ", overlapping bitmap ")
         << *bitmap.overlaps + 1 << "'s";
  }
}

void AppendBitmapLine(size_t index, const BitmapCheck& bitmap, std::string& out) {
  const BitmapDescriptor& d = bitmap.descriptor;
  Appender line(out);
  line << "bitmap " << index + 1 << ": " << d.width << " x " << d.height << ", size " << d.size;
  if (!bitmap.size_matches) {
    line << " (" << d.width << " x " << d.height << " packs to " << bitmap.data_bytes << ")";
  }
  line << ", offset " << d.offset << ": data at " << bitmap.data_at << " (" << bitmap.data_bytes
       << (bitmap.data_bytes == 1 ? " byte)" : " bytes)") << PlacementText(bitmap.placement);
  AppendSharing(bitmap, line);
  line << ", crc ";
  line.Hex(d.crc);
  if (!bitmap.data_crc) {
    line << " not checked\n";
  } else if (bitmap.CrcMatches()) {
    line << " matches\n";
  } else {
    line << ", the data's is ";
    line.Hex(*bitmap.data_crc) << "\n";
  }
}

void AppendPictureLine(size_t index, const PicCheck& check, const Picture& picture,
                       std::string& out) {
  const BitmapDescriptor& d = check.bitmaps[picture.black].descriptor;
  Appender line(out);
  line << "picture " << index + 1 << ": " << PictureBitmaps(picture) << ", " << d.width << " x "
       << d.height << (picture.gray ? ", three tones" : ", two tones")
       << (Drawable(check, picture) ? "" : ", its data is not all in the file") << "\n";
}

std::string VersionText(const std::array<uint8_t, 2>& version) {
  const auto printable = [](uint8_t c) { return c >= 0x20 && c < 0x7F; };
  if (printable(version[0]) && printable(version[1])) {
    const char quoted[] = {'"', static_cast<char>(version[0]), static_cast<char>(version[1]), '"'};
    return std::string(quoted, sizeof quoted);
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X 0x%02X", version[0], version[1]);
  return text;
}

// The notes of a bitmap whose data shares bytes or follows unused ones.
void SharingFindings(const std::string& name, const BitmapCheck& bitmap,
                     const std::function<void(const Finding&)>& found) {
  if (bitmap.unused_before > 0) {
    found({name + Plural(bitmap.unused_before, "unused byte") + " before its data", false});
  }
  if (const std::string_view parts = PartsText(bitmap); !parts.empty()) {
    found({name + "its data lies" + std::string(parts.substr(1)), false});
  }
  if (bitmap.overlaps) {
    found({name + (bitmap.same_data ? "its data is bitmap " : "its data overlaps bitmap ") +
               std::to_string(*bitmap.overlaps + 1) + "'s",
           false});
  }
}

void BitmapFindings(size_t index, const BitmapCheck& bitmap,
                    const std::function<void(const Finding&)>& found) {
  const std::string name = "bitmap " + std::to_string(index + 1) + ": ";
  SharingFindings(name, bitmap, found);
  if (bitmap.Sound()) return;
  if (!bitmap.size_matches) {
    found({name + "the size field says " + std::to_string(bitmap.descriptor.size) + ", but " +
           Size(bitmap.descriptor) + " packs to " + Plural(bitmap.data_bytes, "byte")});
  }
  if (bitmap.placement == Placement::kOutside) {
    found({name + "its data lies outside the file"});
  } else if (bitmap.placement == Placement::kPartlyOutside) {
    found({name + "its data lies partly outside the file"});
  } else if (!bitmap.CrcMatches()) {
    found({name + "the CRC does not match (stored " + Hex16(bitmap.descriptor.crc) + ", data " +
           Hex16(*bitmap.data_crc) + ")"});
  }
}

}  // namespace

std::string PairingRefusalText(const Pairing& pairing) {
  if (pairing.odd_count) return "cannot pair every bitmap: the count is odd";
  const size_t i = pairing.unequal;
  return "cannot pair every bitmap: bitmaps " + std::to_string(i + 1) + " and " +
         std::to_string(i + 2) + " differ in size";
}

std::string PictureBitmaps(const Picture& picture) {
  if (!picture.gray) return "bitmap " + std::to_string(picture.black + 1);
  return "bitmaps " + std::to_string(picture.black + 1) + " and " +
         std::to_string(*picture.gray + 1);
}

bool Drawable(const PicCheck& check, const Picture& picture) {
  const auto inside = [&](size_t i) { return check.bitmaps[i].placement == Placement::kInside; };
  return inside(picture.black) && (!picture.gray || inside(*picture.gray));
}

ListingWriter::ListingWriter(std::ostream& out, std::string_view name, const PicCheck& check)
    : out_(out), check_(check) {
  text_.reserve(kBlockBytes + 256);
  text_ += std::string(name) + ": " + Plural(check.header.header.bitmap_count, "bitmap") + ", " +
           Plural(check.file_size, "byte") + "\n";
}

ListingWriter::ListingWriter(std::ostream& out, std::string_view name, const PicCheck& check,
                             const EmbeddedPic& within)
    : out_(out), check_(check) {
  text_.reserve(kBlockBytes + 256);
  const bool icon = within.kind == ContainerKind::kOplObject;
  text_ += std::string(name) + ": " + ContainerText(within) + ", " +
           (icon ? "its icon" : "its included file " + std::to_string(within.included_file)) +
           " a PIC of " + Plural(check.header.header.bitmap_count, "bitmap") + " at " +
           std::to_string(within.at) + " (" + Plural(within.length, "byte");
  if (within.InFile() < within.length) {
    text_ += ", " + std::to_string(within.InFile()) + " of them in the file";
  }
  text_ += ")\n";
}

void ListingWriter::Bitmaps(size_t settled) {
  for (; listed_ < settled; ++listed_) {
    AppendBitmapLine(listed_, check_.bitmaps[listed_], text_);
    FlushIfFull();
  }
}

void ListingWriter::Finish(const Pairing& pairing) {
  Bitmaps(check_.bitmaps.size());
  for (size_t i = 0; i < pairing.pictures.size(); ++i) {
    AppendPictureLine(i, check_, pairing.pictures[i], text_);
    FlushIfFull();
  }
  Flush();
}

void ListingWriter::Flush() {
  out_ << text_;
  text_.clear();
}

void ListingWriter::FlushIfFull() {
  if (text_.size() >= kBlockBytes) Flush();
}

void WriteListing(std::ostream& out, std::string_view name, const PicCheck& check,
                  const Pairing& pairing) {
  ListingWriter(out, name, check).Finish(pairing);
}

std::string ContainerText(const EmbeddedPic& file) {
  const bool whole = file.search == PicSearch::kFound || file.search == PicSearch::kNone ||
                     file.search == PicSearch::kChainBroken;
  if (file.kind == ContainerKind::kProgramImage) return "a program image";
  if (!whole && file.files_seen == 0) return "an OPL object file";
  return file.search == PicSearch::kFound || file.files_seen > 0 ? "an OPL application"
                                                                 : "an OPL module";
}

std::string NoPicText(const EmbeddedPic& file) {
  std::string what = ContainerText(file);
  const bool image = file.kind == ContainerKind::kProgramImage;
  switch (file.search) {
    case PicSearch::kNone:
      if (file.files_seen == 0) return what + (image ? ", with no included file" : "") + ": no PIC";
      return what + ": none of its " +
             Plural(file.files_seen, image ? "included file" : "embedded file") + " is a PIC";
    case PicSearch::kCutShort:
      return what + ", cut short at " + Plural(file.file_size, "byte") + " before any PIC (" +
             std::to_string(file.needed) + " needed at least)";
    case PicSearch::kChainBroken:
      return what + ": its embedded files run past its second header at " +
             std::to_string(file.needed) + ", before any PIC";
    case PicSearch::kReadFailed:
      return "read error";
    case PicSearch::kFound:
      break;
  }
  return what;
}

void ForEachFinding(const PicCheck& check, const std::function<void(const Finding&)>& found) {
  if (check.header_cut_short) {
    found({"the header is cut short (" + std::to_string(check.file_size) + " of 8 bytes)"});
    return;
  }
  if (check.header.verdict == HeaderVerdict::kUnknownVersion) {
    found({"unknown version " + VersionText(check.header.version) + ", read as \"00\""});
  }
  if (check.TableCutShort()) {
    found({"the descriptor table is cut short: " + std::to_string(check.bitmaps.size()) + " of " +
           Plural(check.header.header.bitmap_count, "descriptor") + " in the file"});
  }
  for (size_t i = 0; i < check.bitmaps.size(); ++i) BitmapFindings(i, check.bitmaps[i], found);
  if (check.trailing_bytes > 0) {
    found({Plural(check.trailing_bytes, "byte") + " beyond the last bitmap", false});
  }
}

}  // namespace psion
