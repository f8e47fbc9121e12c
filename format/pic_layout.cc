#include "format/pic_layout.h"

namespace psion {
namespace {

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, static_cast<uint16_t>(value));
  Put16(at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace

std::array<uint8_t, kHeaderBytes> EncodeHeader(const PicFileHeader& header) {
  std::array<uint8_t, kHeaderBytes> bytes = {'P', 'I', 'C', 0xDC, '0', '0', 0, 0};
  Put16(&bytes[6], header.bitmap_count);
  return bytes;
}

std::array<uint8_t, kDescriptorBytes> EncodeDescriptor(const BitmapDescriptor& descriptor) {
  std::array<uint8_t, kDescriptorBytes> bytes = {};
  Put16(&bytes[0], descriptor.crc);
  Put16(&bytes[2], descriptor.width);
  Put16(&bytes[4], descriptor.height);
  Put16(&bytes[6], descriptor.size);
  Put32(&bytes[8], static_cast<uint32_t>(descriptor.offset));
  return bytes;
}

}  // namespace psion
