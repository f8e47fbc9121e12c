// A PIC file read for the page as inkpeek reads a file that it lists: the
// listing, what it says about the file (its faults and notes), and the
// pictures that the bitmaps make by a pairing mode, each drawn on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/byte_source.h"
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

  // False for a file that is no PIC file; its only message says so.
  bool is_pic() const { return check_.IsPic(); }
  // The listing, empty for no PIC file.
  const std::string& listing() const { return listing_; }
  // The faults and notes, in file order, and why a pairing was refused.
  const std::vector<Finding>& messages() const { return messages_; }

  const std::vector<Picture>& pictures() const { return pairing_.pictures; }
  uint16_t Width(size_t picture) const;
  uint16_t Height(size_t picture) const;
  // All its bitmaps' data lies in the file.
  bool Drawable(size_t picture) const;

  // Fills `pixels` with the rows of a drawable picture, a byte per pixel:
  // kBlack, kGray or kWhite.
  // REQUIRES: Drawable(picture), pixels.size() == Width(picture) * Height(picture).
  void Draw(size_t picture, std::span<uint8_t> pixels);

 private:
  std::vector<uint8_t> bytes_;
  MemorySource source_;
  PicCheck check_;
  Pairing pairing_;
  std::string listing_;
  std::vector<Finding> messages_;
};

}  // namespace psion
