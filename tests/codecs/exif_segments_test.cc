// Finding a picture's EXIF data in a JPEG's segments and a PNG's chunks.
#include "codecs/exif_segments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace psion::testing {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kTiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A JPEG segment: its marker, its length (which counts itself) and payload.
Bytes Segment(uint8_t marker, const Bytes& payload, size_t extra_length = 0) {
  const size_t length = payload.size() + 2 + extra_length;
  return Bytes{0xff, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)} +
         payload;
}

// A PNG chunk, its CRC left 0: only the reader of pixels looks at it.
Bytes Chunk(const std::string& type, const Bytes& data, size_t extra_length = 0) {
  const size_t length = data.size() + extra_length;
  return Bytes{0, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)} + Text(type) +
         data + Bytes{0, 0, 0, 0};
}

TEST(JpegExif, TheFirstExifSegmentBeforeTheScan) {
  const Bytes start = {0xff, 0xd8};
  const Bytes exif = Text(std::string("Exif\0\0", 6)) + kTiff;
  const Bytes jfif = Segment(0xe0, Text("JFIF") + Bytes{0, 1, 2});
  const Bytes xmp = Segment(0xe1, Text("http://ns.adobe.com/xap/1.0/") + Bytes{0});
  const Bytes scan = Segment(0xda, {1, 2, 3});
  struct Case {
    const char* what;
    Bytes jpeg;
    bool found;
  };
  const Case cases[] = {
      {"after JFIF", start + jfif + Segment(0xe1, exif) + scan, true},
      {"after XMP in another APP1", start + xmp + Segment(0xe1, exif) + scan, true},
      {"after fill bytes", start + Bytes{0xff, 0xff} + Segment(0xe1, exif), true},
      {"after the scan", start + jfif + scan + Segment(0xe1, exif), false},
      {"none", start + jfif + scan, false},
      {"longer than the file", start + Segment(0xe1, exif, 1), false},
      {"after a broken length", start + Segment(0xe0, {}, 99) + Segment(0xe1, exif), false},
      {"cut in a length", start + Bytes{0xff, 0xe1, 0}, false},
  };
  for (const Case& c : cases) {
    const std::span<const uint8_t> found = JpegExif(c.jpeg);
    MemorySource source(c.jpeg);
    if (c.found) {
      EXPECT_EQ(Bytes(found.begin(), found.end()), exif) << c.what;
    } else {
      EXPECT_TRUE(found.empty()) << c.what;
    }
    // Found in a source alike, reading the one segment.
    EXPECT_EQ(JpegExif(source), Bytes(found.begin(), found.end())) << c.what;
  }
}

TEST(PngExif, TheExifChunkBeforeThePixels) {
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const Bytes header = Chunk("IHDR", Bytes(13, 1));
  const Bytes pixels = Chunk("IDAT", {1, 2, 3});
  struct Case {
    const char* what;
    Bytes png;
    bool found;
  };
  const Case cases[] = {
      {"after IHDR", signature + header + Chunk("eXIf", kTiff) + pixels, true},
      {"after a text chunk",
       signature + header + Chunk("tEXt", Text("Title")) + Chunk("eXIf", kTiff), true},
      {"after the pixels", signature + header + pixels + Chunk("eXIf", kTiff), false},
      {"none", signature + header + pixels, false},
      {"longer than the file", signature + header + Chunk("eXIf", kTiff, 9), false},
  };
  for (const Case& c : cases) {
    const std::span<const uint8_t> found = PngExif(c.png);
    MemorySource source(c.png);
    if (c.found) {
      EXPECT_EQ(Bytes(found.begin(), found.end()), kTiff) << c.what;
    } else {
      EXPECT_TRUE(found.empty()) << c.what;
    }
    EXPECT_EQ(PngExif(source), Bytes(found.begin(), found.end())) << c.what;
  }
}

}  // namespace
}  // namespace psion::testing
