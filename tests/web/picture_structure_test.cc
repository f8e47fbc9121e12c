#include "web/picture_structure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace psion {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes Head(const Bytes& bytes, size_t size) { return {bytes.begin(), bytes.begin() + size}; }

Bytes Flipped(Bytes bytes, size_t at) {
  bytes[at] ^= 0x01;
  return bytes;
}

struct Case {
  std::string name;
  Bytes bytes;
  std::string why;  // empty for a picture that looks whole
};

void ExpectVerdicts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(PictureLooksWhole(c.bytes, &why), c.why.empty());
    EXPECT_EQ(why, c.why);
  }
}

// A 1 x 1 gray PNG: IHDR at 8, tEXt at 33, IDAT at 48, IEND at 70, made by zlib.
const Bytes kPng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                    0x08, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00, 0x00, 0x00,
                    0x03, 0x74, 0x45, 0x58, 0x74, 0x61, 0x00, 0x62, 0xDC, 0x49, 0xA2, 0x3B,
                    0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x68,
                    0x00, 0x00, 0x00, 0x82, 0x00, 0x81, 0x77, 0xCD, 0x72, 0xB6, 0x00, 0x00,
                    0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

TEST(PictureStructure, Png) {
  const Bytes signature = Head(kPng, 8);
  const Bytes header(kPng.begin() + 8, kPng.begin() + 33);
  const Bytes end(kPng.begin() + 70, kPng.end());
  ExpectVerdicts({
      {"whole", kPng, ""},
      {"bytes after IEND", Join({kPng, {1, 2, 3}}), ""},
      {"an ancillary chunk's CRC", Flipped(kPng, 42), ""},
      {"no IEND", Head(kPng, 70), "the PNG is cut short: its chunks end before IEND"},
      {"cut in IDAT", Head(kPng, 60), "the PNG is cut short in its IDAT chunk, before IEND"},
      {"signature alone", signature, "the PNG is cut short: its chunks end before IEND"},
      {"IDAT's data", Flipped(kPng, 58), "the PNG's IDAT chunk is damaged: its CRC does not match"},
      {"IEND's CRC", Flipped(kPng, 81), "the PNG's IEND chunk is damaged: its CRC does not match"},
      {"no IDAT", Join({signature, header, end}), "the PNG holds no pixels: it has no IDAT chunk"},
      {"IEND first", Join({signature, end}),
       "the PNG is broken: it does not start with its IHDR chunk"},
      {"a length past 2^31",
       Join({signature, {0x80, 0, 0, 0}, Bytes(header.begin() + 4, header.end())}),
       "the PNG is broken: its IHDR chunk gives no length"},
      {"a type of no letters", Join({signature, {0, 0, 0, 0, '1', '2', '3', '4'}, Bytes(4)}),
       "the PNG is broken: a chunk has no type"},
  });
}

// A 1 x 1 GIF of a two-colour table, with a graphic control extension.
const Bytes kGifHead = {'G',  'I', 'F', '8', '9', 'a', 1,   0,   1,  0,
                        0x80, 0,   0,   0,   0,   0,   255, 255, 255};
const Bytes kGifControl = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
const Bytes kGifPicture = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};

TEST(PictureStructure, Gif) {
  const Bytes whole = Join({kGifHead, kGifControl, kGifPicture, {0x3B}});
  const std::string cut = "the GIF is cut short: its blocks end before the trailer";
  ExpectVerdicts({
      {"whole", whole, ""},
      {"a local colour table",
       Join({Head(kGifHead, 10),
             {0, 0, 0},
             kGifControl,
             Head(kGifPicture, 9),
             {0x80, 0, 0, 0, 9, 9, 9},
             Bytes(kGifPicture.begin() + 10, kGifPicture.end()),
             {0x3B}}),
       ""},
      {"no trailer", Head(whole, whole.size() - 1), cut},
      {"cut in the picture's data", Head(whole, whole.size() - 3), cut},
      {"cut in the extension", Head(whole, kGifHead.size() + 4), cut},
      {"cut in the colour table", Head(whole, 15), cut},
      {"header alone", Head(whole, 12), "the GIF is cut short in its header"},
      {"no picture", Join({kGifHead, kGifControl, {0x3B}}), "the GIF holds no picture"},
      {"an unknown block", Join({kGifHead, {0x99}, kGifPicture, {0x3B}}),
       "the GIF is broken: an unknown block at byte 19"},
  });
}

// A BMP of `bits` a pixel and `compression`, `height` rows of `width` pixels
// bottom up, its rows gray unless given.
Bytes Bmp(uint32_t width, uint32_t height, uint16_t bits = 24, uint32_t compression = 0,
          Bytes rows = {}) {
  const size_t row_bytes = (size_t{width} * bits + 31) / 32 * 4;
  if (rows.empty()) rows.assign(row_bytes * height, 0x80);
  Bytes b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
  for (const uint32_t v : {width, height}) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  b.insert(b.end(),
           {1, 0, static_cast<uint8_t>(bits), 0, static_cast<uint8_t>(compression), 0, 0, 0});
  b.resize(54, 0);
  return Join({b, rows});
}

Bytes RowsAt(Bytes bmp, uint8_t offset) {
  bmp[10] = offset;
  return bmp;
}

TEST(PictureStructure, Bmp) {
  const Bytes whole = Bmp(3, 5);  // rows of 9 bytes padded to 12
  Bytes os2 = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 24, 0};
  os2.resize(26 + 2 * 8, 0);
  const Bytes runs = {2, 7, 0, 0, 0, 2, 1, 1,
                      0, 3, 1, 2, 3, 0, 0, 1};  // a run, a move, 3 as they are
  ExpectVerdicts({
      {"whole", whole, ""},
      {"the last row's padding gone", Head(whole, whole.size() - 1),
       "the BMP is cut short: it holds 4 of its 5 rows"},
      {"rows gone", Head(whole, 54 + 12), "the BMP is cut short: it holds 1 of its 5 rows"},
      {"no rows", Head(whole, 54), "the BMP is cut short: it holds 0 of its 5 rows"},
      {"rows past the end", RowsAt(whole, 200),
       "the BMP is cut short: it ends before its rows begin"},
      {"header cut", Head(whole, 40), "the BMP is cut short in its header"},
      {"OS/2 header", os2, ""},
      {"OS/2 header, cut", Head(os2, os2.size() - 1),
       "the BMP is cut short: it holds 1 of its 2 rows"},
      {"no size", Bmp(0, 5), "the BMP is broken: its header gives no size"},
      {"run-length code", Bmp(4, 4, 8, 1, runs), ""},
      {"run-length code without its end", Bmp(4, 4, 8, 1, Head(runs, 14)),
       "the BMP is cut short: its run-length code ends before its end mark"},
      {"run-length code cut in a literal", Bmp(4, 4, 8, 1, Head(runs, 10)),
       "the BMP is cut short: its run-length code ends before its end mark"},
      {"a compression the browser tells", Bmp(3, 5, 24, 4, {1}), ""},
  });
}

// A JPEG of one scan over `components` (id, sampling) at width x height, with
// a DC table whose shortest code is 2 bits and an AC table whose shortest is
// 2 and whose EOB is 4: a block takes at least 6 bits. `frame` picks the kind.
Bytes Jpeg(uint16_t width, uint16_t height, const Bytes& components, const Bytes& coded,
           uint8_t frame = 0xC0) {
  const auto count = static_cast<uint8_t>(components.size() / 2);
  Bytes sof = {0xFF,
               frame,
               0,
               static_cast<uint8_t>(8 + 3 * count),
               8,
               static_cast<uint8_t>(height >> 8),
               static_cast<uint8_t>(height),
               static_cast<uint8_t>(width >> 8),
               static_cast<uint8_t>(width),
               count};
  Bytes sos = {0xFF, 0xDA, 0, static_cast<uint8_t>(6 + 2 * count), count};
  for (size_t i = 0; i < count; ++i) {
    sof.insert(sof.end(), {components[2 * i], components[2 * i + 1], 0});
    sos.insert(sos.end(), {components[2 * i], 0x00});
  }
  sos.insert(sos.end(), {0, 63, 0});
  const Bytes dht = {0xFF, 0xC4, 0,    2 + 17 + 1 + 17 + 4,
                     0x00, 0,    1,    0,
                     0,    0,    0,    0,
                     0,    0,    0,    0,
                     0,    0,    0,    0,
                     0,    5,  // DC: one code of 2 bits
                     0x10, 0,    2,    1,
                     1,    0,    0,    0,
                     0,    0,    0,    0,
                     0,    0,    0,    0,
                     0,    0x01, 0x02, 0x03,
                     0x00};
  return Join({{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F'}, dht, sof, sos, coded, {0xFF, 0xD9}});
}

TEST(PictureStructure, Jpeg) {
  const Bytes gray = {1, 0x11};
  const Bytes colour = {1, 0x22, 2, 0x11, 3, 0x11};         // 4:2:0
  const Bytes whole = Jpeg(64, 64, gray, Bytes(48, 0x55));  // 64 blocks of at least 6 bits
  const std::string cut = "the JPEG is cut short: it ends before its end marker (EOI)";
  Bytes restarts(48, 0x55);
  restarts.insert(restarts.begin() + 10, {0xFF, 0xD0});
  Bytes stuffed(46, 0x55);
  stuffed.insert(stuffed.begin() + 10, {0xFF, 0x00});
  ExpectVerdicts({
      {"whole", whole, ""},
      {"a restart marker", Jpeg(64, 64, gray, restarts), ""},
      {"bytes after EOI", Join({whole, {0, 1}}), ""},
      {"scan one byte short", Jpeg(64, 64, gray, Bytes(47, 0x55)),
       "the JPEG's scan is cut: 47 bytes of coded data cannot hold the 64 × 64 pixels "
       "(at least 48 bytes)"},
      {"a stuffed 0xFF counts once", Jpeg(64, 64, gray, stuffed),
       "the JPEG's scan is cut: 47 bytes of coded data cannot hold the 64 × 64 pixels "
       "(at least 48 bytes)"},
      {"4:2:0, whole", Jpeg(64, 64, colour, Bytes(72, 0x55)), ""},  // 64 + 16 + 16 blocks
      {"4:2:0, short", Jpeg(64, 64, colour, Bytes(71, 0x55)),
       "the JPEG's scan is cut: 71 bytes of coded data cannot hold the 64 × 64 pixels "
       "(at least 72 bytes)"},
      {"partial blocks count whole", Jpeg(57, 9, gray, Bytes(12, 0x55)), ""},  // 8 x 2 blocks
      {"progressive: not measured", Jpeg(64, 64, gray, Bytes(1, 0x55), 0xC2), ""},
      {"no EOI", Head(whole, whole.size() - 2), cut},
      {"cut in the scan", Head(whole, whole.size() - 20), cut},
      {"cut in a segment", Head(whole, 30), cut},
      {"SOI alone", {0xFF, 0xD8}, cut},
      {"no scan", {0xFF, 0xD8, 0xFF, 0xD9}, "the JPEG holds no pixels: it has no scan"},
      {"no marker", {0xFF, 0xD8, 0x12, 0xFF, 0xD9}, "the JPEG is broken: no marker at byte 2"},
      {"a scan before its frame",
       {0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0x55, 0xFF, 0xD9},
       "the JPEG is broken: a scan comes before its frame header"},
      {"a segment of length 1",
       {0xFF, 0xD8, 0xFF, 0xE1, 0, 1, 0xFF, 0xD9},
       "the JPEG is broken: a segment gives no length"},
  });
}

TEST(PictureStructure, OtherBytesAreNotJudged) {
  std::string why;
  for (const Bytes& bytes : {Bytes{}, Bytes{'<', 's', 'v', 'g'}, Bytes{'R', 'I', 'F', 'F'}}) {
    EXPECT_TRUE(PictureLooksWhole(bytes, &why));
  }
  EXPECT_EQ(why, "");
}

}  // namespace
}  // namespace psion
