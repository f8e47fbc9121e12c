// A PIC file read for the page as inkpeek reads a file that it lists: the
// listing, what it says about the file (its faults and notes), and the
// pictures that the bitmaps make by a pairing mode, each drawn on demand.
// A Series 5 file (MBM, AIF, Sketch) is read the same way, its pictures in
// their own colours, an icon's mask as their transparency.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/byte_source.h"
#include "format/epoc_pictures.h"
#include "format/listing.h"
#include "format/pairing.h"
#include "format/pic_check.h"

namespace psion {

class PicReading {
 public:
  // Checks `bytes`, the content of the file `name`, and pairs its bitmaps.
  PicReading(std::string_view name, std::vector<uint8_t> bytes, PairingMode mode);
  PicReading(const PicReading&) = delete;  // source_ points into bytes_
  PicReading& operator=(const PicReading&) = delete;

  // False for a file that is neither a PIC file nor one of the Series 5
  // files read; its only message says so.
  bool is_pic() const { return check_.IsPic() || epoc_.Readable() || epoc_.header_cut_short; }
  // The listing, empty for no PIC file.
  const std::string& listing() const { return listing_; }
  // The faults and notes, in file order, and why a pairing was refused.
  const std::vector<Finding>& messages() const { return messages_; }

  // The pictures of a PIC file; none for a Series 5 file.
  const std::vector<Picture>& pictures() const { return pairing_.pictures; }
  size_t picture_count() const;
  uint16_t Width(size_t picture) const;
  uint16_t Height(size_t picture) const;
  // All its bitmaps' data lies in the file.
  bool Drawable(size_t picture) const;

  // Fills `pixels` with the rows of a drawable picture of a PIC file, a
  // byte per pixel: kBlack, kGray or kWhite.
  // REQUIRES: a PIC file; Drawable(picture), pixels.size() == Width(picture) *
  // Height(picture).
  void Draw(size_t picture, std::span<uint8_t> pixels);
  // The same in red, green, blue and opacity, four bytes a pixel, for PIC
  // and Series 5 files alike.
  // REQUIRES: Drawable(picture), rgba.size() == 4 * Width(picture) * Height(picture).
  void DrawRgba(size_t picture, std::span<uint8_t> rgba);

 private:
  void ReadSeries5(std::string_view name, PairingMode mode);

  std::vector<uint8_t> bytes_;
  MemorySource source_;
  PicCheck check_;
  MbmFile epoc_;  // read when the file is no PIC file
  std::vector<EpocPicture> epoc_pictures_;
  Pairing pairing_;
  std::string listing_;
  std::vector<Finding> messages_;
};

}  // namespace psion
