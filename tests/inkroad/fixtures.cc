#include "tests/inkroad/fixtures.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace psion::testing {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void OnPngWrite(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// EXIF of one tag, the orientation, big-endian.
std::vector<uint8_t> ExifWithOrientation(int orientation) {
  return {'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
          8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, static_cast<uint8_t>(orientation),
          0,   0,   0,   0,    0,    0};
}

int GifWrite(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

}  // namespace

TestPicture MakePicture(int width, int height, int channels,
                        const std::function<uint8_t(int x, int y, int channel)>& colour) {
  TestPicture picture{width, height, channels, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) picture.pixels.push_back(colour(x, y, c));
    }
  }
  return picture;
}

std::vector<uint8_t> EncodePng(const TestPicture& picture, int bit_depth) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, OnPngWrite, nullptr);
  static constexpr int kTypes[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                   PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), bit_depth, kTypes[picture.channels],
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t row_values =
      static_cast<size_t>(picture.width) * static_cast<size_t>(picture.channels);
  std::vector<uint8_t> row(row_values * (bit_depth == 16 ? 2 : 1));
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* values = &picture.pixels[static_cast<size_t>(y) * row_values];
    for (size_t i = 0; i < row_values; ++i) {
      if (bit_depth == 16) {
        row[2 * i] = values[i];
        row[2 * i + 1] = values[i];  // v * 257: the same level in 16 bits
      } else {
        row[i] = values[i];
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A gray PNG by `type` (gray or palette) and `interlace`, 8 bits.
std::vector<uint8_t> EncodeGrayPng(const TestPicture& gray, int type, int interlace) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, OnPngWrite, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(gray.width),
               static_cast<png_uint_32>(gray.height), 8, type, interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(256);
  for (int i = 0; i < 256; ++i) {
    palette[static_cast<size_t>(i)] = {static_cast<png_byte>(i), static_cast<png_byte>(i),
                                       static_cast<png_byte>(i)};
  }
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), 256);
  std::vector<png_bytep> rows;
  rows.reserve(static_cast<size_t>(gray.height));
  for (int y = 0; y < gray.height; ++y) {
    rows.push_back(const_cast<png_bytep>(
        &gray.pixels[static_cast<size_t>(y) * static_cast<size_t>(gray.width)]));
  }
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> EncodePalettePng(const TestPicture& gray) {
  return EncodeGrayPng(gray, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE);
}

std::vector<uint8_t> EncodeInterlacedPng(const TestPicture& gray) {
  return EncodeGrayPng(gray, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7);
}

namespace {

std::vector<uint8_t> EncodeJpegOf(const TestPicture& picture, int quality, int orientation,
                                  bool progressive) {
  jpeg_compress_struct cinfo = {};
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = picture.channels;
  cinfo.in_color_space = picture.channels == 1   ? JCS_GRAYSCALE
                         : picture.channels == 3 ? JCS_RGB
                                                 : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  if (orientation != 0) {
    const std::vector<uint8_t> exif = ExifWithOrientation(orientation);
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  const size_t stride = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.channels);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&picture.pixels[cinfo.next_scanline * stride]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const TestPicture& picture, int quality, int orientation) {
  return EncodeJpegOf(picture, quality, orientation, false);
}

std::vector<uint8_t> EncodeProgressiveJpeg(const TestPicture& picture) {
  return EncodeJpegOf(picture, 95, 0, true);
}

std::vector<uint8_t> EncodeGif(const TestPicture& gray) {
  return EncodeGifOnScreen(gray, gray.width, gray.height, false);
}

std::vector<uint8_t> EncodeGifOnScreen(const TestPicture& gray, int screen_width, int screen_height,
                                       bool interlaced) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  for (int i = 0; i < 256; ++i) {
    map->Colors[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(i),
                      static_cast<GifByteType>(i)};
  }
  EGifPutScreenDesc(gif, screen_width, screen_height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, gray.width, gray.height, interlaced, nullptr);
  std::vector<int> order;
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass) {
    for (int y = interlaced ? kStart[pass] : 0; y < gray.height; y += interlaced ? kStep[pass] : 1)
      order.push_back(y);
  }
  std::vector<GifPixelType> line(static_cast<size_t>(gray.width));
  for (const int y : order) {
    std::memcpy(line.data(), &gray.pixels[static_cast<size_t>(y) * static_cast<size_t>(gray.width)],
                line.size());
    EGifPutLine(gif, line.data(), gray.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

std::vector<uint8_t> EncodeBmp(const TestPicture& rgb) {
  const uint32_t row_bytes = static_cast<uint32_t>((rgb.width * 3 + 3) / 4 * 4);
  const uint32_t data = 14 + 40;
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(out, data + row_bytes * static_cast<uint32_t>(rgb.height));
  Put32(out, 0);
  Put32(out, data);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(rgb.width));
  Put32(out, static_cast<uint32_t>(rgb.height));
  Put16(out, 1);
  Put16(out, 24);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int y = rgb.height - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < rgb.width; ++x) {
      const uint8_t* p = &rgb.pixels[(static_cast<size_t>(y) * static_cast<size_t>(rgb.width) +
                                      static_cast<size_t>(x)) *
                                     3];
      out.insert(out.end(), {p[2], p[1], p[0]});
    }
    out.resize(start + row_bytes);
  }
  return out;
}

std::vector<uint8_t> EncodePgm(const TestPicture& gray) {
  const std::string header =
      "P5\n" + std::to_string(gray.width) + " " + std::to_string(gray.height) + "\n255\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  out.insert(out.end(), gray.pixels.begin(), gray.pixels.end());
  return out;
}

std::vector<uint8_t> EncodePlainPgm(const TestPicture& gray) {
  std::string text =
      "P2\n# plain\n" + std::to_string(gray.width) + " " + std::to_string(gray.height) + "\n1000\n";
  for (const uint8_t value : gray.pixels)
    text += std::to_string((value * 1000 + 127) / 255) + " \n";
  return {text.begin(), text.end()};
}

// Runs of one index, up to 255 a pair, each row ended by 0 0, the picture
// by 0 1; the palette's 256 grays.
std::vector<uint8_t> EncodeRleBmp(const TestPicture& gray) {
  std::vector<uint8_t> code;
  for (int y = gray.height - 1; y >= 0; --y) {
    const uint8_t* row = &gray.pixels[static_cast<size_t>(y) * static_cast<size_t>(gray.width)];
    for (int x = 0; x < gray.width;) {
      int run = 1;
      while (x + run < gray.width && run < 255 && row[x + run] == row[x]) ++run;
      code.insert(code.end(), {static_cast<uint8_t>(run), row[x]});
      x += run;
    }
    code.insert(code.end(), {0, 0});
  }
  code.insert(code.end(), {0, 1});
  const uint32_t data = 14 + 40 + 256 * 4;
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(out, data + static_cast<uint32_t>(code.size()));
  Put32(out, 0);
  Put32(out, data);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(gray.width));
  Put32(out, static_cast<uint32_t>(gray.height));
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 1);  // RLE8
  Put32(out, static_cast<uint32_t>(code.size()));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 256);
  Put32(out, 0);
  for (uint32_t i = 0; i < 256; ++i) Put32(out, i | i << 8 | i << 16);
  out.insert(out.end(), code.begin(), code.end());
  return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<PicBitmap> ReadPic(const std::vector<uint8_t>& file) {
  auto u16 = [&](size_t at) { return file[at] | file[at + 1] << 8; };
  std::vector<PicBitmap> bitmaps;
  if (file.size() < 8 || std::memcmp(file.data(), "PIC\xDC", 4) != 0) return bitmaps;
  const size_t count = static_cast<size_t>(u16(6));
  for (size_t i = 0; i < count; ++i) {
    const size_t d = 8 + 12 * i;
    if (d + 12 > file.size()) return {};
    PicBitmap bitmap{u16(d + 2), u16(d + 4), {}};
    const size_t offset =
        d + 12 + (file[d + 8] | file[d + 9] << 8 | file[d + 10] << 16 | size_t{file[d + 11]} << 24);
    const size_t row_bytes = static_cast<size_t>((bitmap.width + 15) / 16) * 2;
    if (offset + row_bytes * static_cast<size_t>(bitmap.height) > file.size()) return {};
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) {
        const uint8_t byte =
            file[offset + static_cast<size_t>(y) * row_bytes + static_cast<size_t>(x / 8)];
        bitmap.pixels.push_back((byte >> (x % 8) & 1) != 0 ? 0 : 255);
      }
    }
    bitmaps.push_back(std::move(bitmap));
  }
  return bitmaps;
}

std::vector<uint8_t> Tones(const PicBitmap& black, const PicBitmap& gray) {
  std::vector<uint8_t> tones;
  for (size_t i = 0; i < black.pixels.size(); ++i) {
    tones.push_back(black.pixels[i] == 0 ? 0 : gray.pixels[i] == 0 ? 128 : 255);
  }
  return tones;
}

}  // namespace psion::testing
