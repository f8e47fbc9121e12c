// Interlaced PNGs read pass by pass (codecs/posix_png_decoder.cc) give the
// gray picture of the same pixels stored plainly, pixel for pixel: every
// colour type and depth, with and without transparency, in sizes whose
// passes are empty, one column or one row wide, and cut in the middle.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "codecs/picture_decoder.h"

namespace psion::testing {
namespace {

constexpr PictureShape kWhole{1u << 20, 1u << 20};

struct Kind {
  const char* name;
  int type;
  int depth;
  bool transparent;  // a tRNS chunk: a colour (or palette entries) see-through
};

int Channels(int type) {
  switch (type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// Samples that differ from pixel to pixel and channel to channel, over the
// whole range of the depth, the colour that tRNS names among them.
uint16_t Sample(const Kind& kind, int x, int y, int channel) {
  const uint32_t most = (1u << kind.depth) - 1;
  if (kind.transparent && (x + y) % 5 == 0) return static_cast<uint16_t>(channel == 0 ? most : 0);
  const uint32_t mixed = static_cast<uint32_t>(x * 2654435761u + y * 40503u + channel * 977u);
  return static_cast<uint16_t>((mixed ^ (mixed >> 13)) % (most + 1));
}

void OnWrite(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

void DescribeColours(png_structp png, png_infop info, const Kind& kind) {
  const uint32_t most = (1u << kind.depth) - 1;
  if (kind.type == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette(most + 1);
    std::vector<png_byte> alpha(most + 1);
    for (uint32_t i = 0; i <= most; ++i) {
      palette[i] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                    static_cast<png_byte>(i * 101)};
      alpha[i] = static_cast<png_byte>(i * 53);
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (kind.transparent)
      png_set_tRNS(png, info, alpha.data(), static_cast<int>(most + 1), nullptr);
  } else if (kind.transparent) {
    png_color_16 colour = {};
    colour.gray = colour.red = static_cast<png_uint_16>(most);
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
}

std::vector<uint8_t> Encode(const Kind& kind, int width, int height, int interlace) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, OnWrite, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               kind.depth, kind.type, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  DescribeColours(png, info, kind);
  png_write_info(png, info);
  if (kind.depth < 8) png_set_packing(png);  // a byte a sample given, packed by libpng
  const int channels = Channels(kind.type);
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const uint16_t value = Sample(kind, x, y, c);
        if (kind.depth == 16)
          rows[static_cast<size_t>(y)].push_back(static_cast<uint8_t>(value >> 8));
        rows[static_cast<size_t>(y)].push_back(static_cast<uint8_t>(value));
      }
    }
    pointers.push_back(rows[static_cast<size_t>(y)].data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

const Kind kKinds[] = {
    {"gray 1", PNG_COLOR_TYPE_GRAY, 1, false},
    {"gray 2", PNG_COLOR_TYPE_GRAY, 2, false},
    {"gray 4", PNG_COLOR_TYPE_GRAY, 4, true},
    {"gray 8", PNG_COLOR_TYPE_GRAY, 8, false},
    {"gray 8 tRNS", PNG_COLOR_TYPE_GRAY, 8, true},
    {"gray 16", PNG_COLOR_TYPE_GRAY, 16, false},
    {"gray 16 tRNS", PNG_COLOR_TYPE_GRAY, 16, true},
    {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false},
    {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, true},
    {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false},
    {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, true},
    {"gray alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
    {"gray alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
    {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false},
    {"rgb 8 tRNS", PNG_COLOR_TYPE_RGB, 8, true},
    {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false},
    {"rgb 16 tRNS", PNG_COLOR_TYPE_RGB, 16, true},
    {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
    {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
};

// 1 x 1 and 3 x 2 leave passes empty; 1 x 19 and 19 x 1 have passes of
// one column or one row; 13 x 11 and 40 x 33 are no multiples of 8.
struct Size {
  int width;
  int height;
};
constexpr Size kSizes[] = {{1, 1}, {3, 2}, {1, 19}, {19, 1}, {13, 11}, {40, 33}};

TEST(PngPasses, InterlacedGivesThePlainPicturesGray) {
  for (const Kind& kind : kKinds) {
    for (const Size size : kSizes) {
      SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(size.width) + " x " +
                   std::to_string(size.height));
      const DecodeResult plain =
          DecodePicture(Encode(kind, size.width, size.height, PNG_INTERLACE_NONE), kWhole);
      const DecodeResult passes =
          DecodePicture(Encode(kind, size.width, size.height, PNG_INTERLACE_ADAM7), kWhole);
      ASSERT_EQ(plain.fault, DecodeFault::kNone) << plain.detail;
      ASSERT_EQ(passes.fault, DecodeFault::kNone) << passes.detail;
      EXPECT_EQ(passes.picture.width, static_cast<size_t>(size.width));
      EXPECT_EQ(passes.picture.height, static_cast<size_t>(size.height));
      EXPECT_EQ(passes.picture.pixels, plain.picture.pixels);
    }
  }
}

// A cut within the passes is refused, not filled in with white.
TEST(PngPasses, CutInThePassesIsRefused) {
  const Kind kind = {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false};
  std::vector<uint8_t> cut = Encode(kind, 40, 33, PNG_INTERLACE_ADAM7);
  cut.resize(cut.size() * 2 / 3);
  const DecodeResult decoded = DecodePicture(cut, kWhole);
  EXPECT_EQ(decoded.fault, DecodeFault::kDamaged);
  EXPECT_EQ(decoded.detail, "damaged PNG: the PNG is cut short");
}

}  // namespace
}  // namespace psion::testing
