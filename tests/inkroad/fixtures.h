// Pictures for inkroad's tests, made in the test with the libraries that
// read them (libpng, libjpeg-turbo, giflib; BMP and netpbm by hand), and
// PIC files read back into their bitmaps pixel by pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace psion::testing {

// Pixels of `channels` bytes each (1 gray, 2 gray and alpha, 3 RGB, 4 RGBA
// or CMYK), rows one after another.
struct TestPicture {
  int width = 0;
  int height = 0;
  int channels = 1;
  std::vector<uint8_t> pixels;
};

// A picture whose channels at (x, y) are colour(x, y, channel).
TestPicture MakePicture(int width, int height, int channels,
                        const std::function<uint8_t(int x, int y, int channel)>& colour);

std::vector<uint8_t> EncodePng(const TestPicture& picture, int bit_depth = 8);
// A gray picture (1 channel) as a PNG of a 256-gray palette, or interlaced (Adam7).
std::vector<uint8_t> EncodePalettePng(const TestPicture& gray);
std::vector<uint8_t> EncodeInterlacedPng(const TestPicture& gray);
// CMYK pictures (4 channels) are written with an Adobe marker, their inks
// inverted as Adobe's programs store them. `orientation` 0 writes no EXIF.
std::vector<uint8_t> EncodeJpeg(const TestPicture& picture, int quality = 95, int orientation = 0);
// The same in several scans, each adding detail (libjpeg's simple progression).
std::vector<uint8_t> EncodeProgressiveJpeg(const TestPicture& picture);
std::vector<uint8_t> EncodeGif(const TestPicture& gray);  // 1 channel, 256 grays
// The same as a frame at the top left of a screen of its own size, its
// rows stored interlaced if asked.
std::vector<uint8_t> EncodeGifOnScreen(const TestPicture& gray, int screen_width, int screen_height,
                                       bool interlaced);
std::vector<uint8_t> EncodeBmp(const TestPicture& rgb);        // 3 channels, 24 bits
std::vector<uint8_t> EncodePgm(const TestPicture& gray);       // 1 channel, P5
std::vector<uint8_t> EncodePlainPgm(const TestPicture& gray);  // 1 channel, P2, maxval 1000
std::vector<uint8_t> EncodeRleBmp(const TestPicture& gray);    // 1 channel, 8 bits, RLE8

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);

struct PicBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // 0 black, 255 white
};
// The bitmaps of a PIC file; empty when it is none.
std::vector<PicBitmap> ReadPic(const std::vector<uint8_t>& file);

// The three tones of a two-plane PIC: 0 black, 128 gray, 255 white.
std::vector<uint8_t> Tones(const PicBitmap& black, const PicBitmap& gray);

}  // namespace psion::testing
