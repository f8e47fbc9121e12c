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

uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

uint32_t Get32(const uint8_t* at) { return Get16(at) | uint32_t{Get16(at + 2)} << 16; }

constexpr uint8_t kSignature[4] = {'P', 'I', 'C', 0xDC};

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

bool HasPicSignature(std::span<const uint8_t> bytes) {
  if (bytes.size() < sizeof kSignature) return false;
  for (size_t i = 0; i < sizeof kSignature; ++i) {
    if (bytes[i] != kSignature[i]) return false;
  }
  return true;
}

DecodedHeader DecodeHeader(std::span<const uint8_t, kHeaderBytes> bytes) {
  DecodedHeader decoded;
  decoded.version = {bytes[4], bytes[5]};
  decoded.header.bitmap_count = Get16(&bytes[6]);
  if (!HasPicSignature(bytes)) {
    decoded.verdict = HeaderVerdict::kNotPic;
  } else if (bytes[4] == '0' && bytes[5] == '0') {
    decoded.verdict = HeaderVerdict::kSound;
  } else {
    decoded.verdict = HeaderVerdict::kUnknownVersion;
  }
  return decoded;
}

BitmapDescriptor DecodeDescriptor(std::span<const uint8_t, kDescriptorBytes> bytes) {
  BitmapDescriptor descriptor;
  descriptor.crc = Get16(&bytes[0]);
  descriptor.width = Get16(&bytes[2]);
  descriptor.height = Get16(&bytes[4]);
  descriptor.size = Get16(&bytes[6]);
  descriptor.offset = static_cast<int32_t>(Get32(&bytes[8]));
  return descriptor;
}

}  // namespace psion
