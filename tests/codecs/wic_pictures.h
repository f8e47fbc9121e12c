// Pictures made and read back through the Windows Imaging Component, for
// the tests of the pieces that use it.
#pragma once

#include <wincodec.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace psion::testing {

struct WicDecoded {
  std::string error;            // empty when it decoded
  GUID container{};             // GUID_ContainerFormatPng, ...
  WICPixelFormatGUID format{};  // the first frame's own pixel format
  UINT width = 0;
  UINT height = 0;
  std::vector<uint8_t> bgra;  // converted by WIC to 32-bit BGRA, row after row
  std::vector<uint8_t> gray;  // its green: the gray, where the picture is gray
};

// The first frame of `bytes`, decoded by WIC.
WicDecoded DecodeWithWic(std::span<const uint8_t> bytes);

// `pixels` (rows of `format`, `stride` bytes each) encoded by WIC into the
// container `container`; empty when WIC cannot.
std::vector<uint8_t> EncodeWithWic(const GUID& container, WICPixelFormatGUID format, UINT width,
                                   UINT height, UINT stride, std::span<const uint8_t> pixels);

}  // namespace psion::testing
