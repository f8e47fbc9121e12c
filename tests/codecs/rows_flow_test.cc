// The decoders read their pictures from a source as they decode and give
// their rows to a sink: the same pixels as the picture read whole, from
// reads no larger than the reader's buffer (WebP and HEIC, read whole by
// their libraries, apart), a probe that reads the head alone, and a source
// that fails half-way said as damage, never filled in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codecs/picture_decoder.h"
#include "codecs/source_reader.h"
#include "imaging/gray_row_sink.h"
#include "imaging/scale.h"
#include "imaging/scaled_gray_sink.h"
#include "tests/inkroad/fixtures.h"
#include "tests/inkroad/newer_kinds.h"

namespace psion::testing {
namespace {

constexpr PictureShape kWhole{1u << 20, 1u << 20};

// Bytes in memory given only by copies, as a file gives them, each read
// weighed; reads from `fail_at` on fail.
class WeighedSource : public ByteSource {
 public:
  explicit WeighedSource(const std::vector<uint8_t>& bytes, uint64_t fail_at = UINT64_MAX)
      : bytes_(bytes), fail_at_(fail_at) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    largest_ = std::max(largest_, out.size());
    total_ += out.size();
    if (offset + out.size() > fail_at_) return false;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
  }
  size_t largest() const { return largest_; }
  uint64_t total() const { return total_; }

 private:
  const std::vector<uint8_t>& bytes_;
  uint64_t fail_at_;
  size_t largest_ = 0;
  uint64_t total_ = 0;
};

// A picture of noise and shading, large enough (400 x 300, 360 KB of RGB)
// that its file spans several of the reader's buffers.
TestPicture Scene(int channels) {
  return MakePicture(400, 300, channels, [](int x, int y, int c) {
    const unsigned noise =
        (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u);
    return static_cast<uint8_t>((x + 2 * y + 60 * c + (noise >> 27)) % 256);
  });
}

struct Kind {
  const char* name;
  std::vector<uint8_t> bytes;
  bool read_whole;  // by its library, from memory
};

std::vector<Kind> Kinds() {
  const TestPicture gray = Scene(1);
  const TestPicture rgb = Scene(3);
  const TestPicture rgba = Scene(4);
  return {
      {"png", EncodePng(rgb), false},
      {"png rgba 16", EncodePng(rgba, 16), false},
      {"png palette", EncodePalettePng(gray), false},
      {"png interlaced", EncodeInterlacedPng(gray), false},
      {"jpeg", EncodeJpeg(rgb), false},
      {"jpeg progressive", EncodeProgressiveJpeg(rgb), false},
      {"gif", EncodeGif(gray), false},
      {"bmp", EncodeBmp(rgb), false},
      {"bmp rle8", EncodeRleBmp(gray), false},
      {"tiff", EncodeTiff(rgba), false},
      {"pgm", EncodePgm(gray), false},
      {"plain pgm", EncodePlainPgm(gray), false},
      {"webp", EncodeWebp(rgb), true},
      {"heic", EncodeHeic(rgb), true},
  };
}

TEST(RowsFlow, FromASourceAsFromBytesInMemory) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const DecodeResult whole = DecodePicture(kind.bytes, kWhole);
    ASSERT_EQ(whole.fault, DecodeFault::kNone) << whole.detail;
    WeighedSource source(kind.bytes);
    const DecodeResult read = DecodeWhole(source, kWhole);
    ASSERT_EQ(read.fault, DecodeFault::kNone) << read.detail;
    EXPECT_EQ(read.picture.width, whole.picture.width);
    EXPECT_EQ(read.picture.pixels, whole.picture.pixels);
    if (!kind.read_whole) {
      EXPECT_LE(source.largest(), kReaderBufferBytes);
    }
  }
}

// The lossless kinds hold the same pixels as a PNG of them: each reader's
// rows at their places (a bottom-up BMP's bands, an interlaced GIF's
// passes, TIFF's bands of 64 rows), against libpng's.
TEST(RowsFlow, LosslessKindsGiveThePngsPixels) {
  const TestPicture gray = Scene(1);
  const TestPicture rgb = Scene(3);
  const std::vector<uint8_t> gray_png = DecodePicture(EncodePng(gray), kWhole).picture.pixels;
  const std::vector<uint8_t> rgb_png = DecodePicture(EncodePng(rgb), kWhole).picture.pixels;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const std::vector<uint8_t>& expected;
  };
  const Case cases[] = {
      {"png interlaced", EncodeInterlacedPng(gray), gray_png},
      {"gif", EncodeGif(gray), gray_png},
      {"bmp", EncodeBmp(rgb), rgb_png},
      {"bmp rle8", EncodeRleBmp(gray), gray_png},
      {"tiff", EncodeTiff(rgb), rgb_png},
      {"pgm", EncodePgm(gray), gray_png},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeighedSource source(c.bytes);
    const DecodeResult read = DecodeWhole(source, kWhole);
    ASSERT_EQ(read.fault, DecodeFault::kNone) << read.detail;
    EXPECT_EQ(read.picture.pixels, c.expected);
  }
}

TEST(RowsFlow, TheScaledRoadGivesTheWholePicturesBytes) {
  const ScalePlan plan = PlanScale({400, 300}, ScaleMode::kFill, {120, 40});
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    WeighedSource source(kind.bytes);
    ScaledGraySink sink({}, plan);
    ASSERT_TRUE(DecodePicture(source, kWhole, sink).ok());
    const GrayPicture scaled = sink.Take();
    const GrayPicture expected = ScaleByPlan(DecodePicture(kind.bytes, kWhole).picture, plan);
    EXPECT_EQ(scaled.width, expected.width);
    EXPECT_EQ(scaled.pixels, expected.pixels);
  }
}

TEST(RowsFlow, AProbeReadsTheHeadAlone) {
  for (const Kind& kind : Kinds()) {
    if (kind.read_whole) continue;
    SCOPED_TRACE(kind.name);
    WeighedSource source(kind.bytes);
    const ProbeResult probe = ProbePicture(source);
    ASSERT_EQ(probe.fault, DecodeFault::kNone) << probe.detail;
    EXPECT_EQ(probe.info.stored.width, 400u);
    EXPECT_LE(source.total(), 2 * kReaderBufferBytes) << kind.bytes.size() << " bytes in all";
  }
}

TEST(RowsFlow, ASourceThatFailsHalfWayIsDamage) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    WeighedSource source(kind.bytes, kind.bytes.size() / 2);
    WholeGraySink sink;
    const DecodeStatus status = DecodePicture(source, kWhole, sink);
    EXPECT_EQ(status.fault, DecodeFault::kDamaged) << status.detail;
    EXPECT_FALSE(status.detail.empty());
  }
}

// A sink of the colour road: rows laid as RGB over white, as a decoder that
// holds the picture whole holds them.
class ColourSink : public RowSink {
 public:
  void Begin(PictureShape shape) override { width_ = shape.width; }
  void Row(std::span<const uint8_t> pixels, PixelLayout layout) override {
    std::vector<uint8_t> laid(width_ * 3);
    Lay(pixels, layout, laid);
    LaidRow(laid);
  }
  bool TakesColour() const override { return true; }
  void Lay(std::span<const uint8_t> pixels, PixelLayout layout,
           std::span<uint8_t> laid) const override {
    std::vector<uint8_t> gray(laid.size() / 3);
    GrayFromRow(pixels, layout, gray);
    // Gray stands in for colour here: what matters is that three bytes a
    // pixel are held and given back at their places.
    for (size_t i = 0; i < gray.size(); ++i) std::fill_n(&laid[3 * i], 3, gray[i]);
  }
  void LaidRow(std::span<const uint8_t> laid) override {
    rgb.insert(rgb.end(), laid.begin(), laid.end());
  }
  std::vector<uint8_t> rgb;

 private:
  size_t width_ = 0;
};

TEST(RowsFlow, PicturesHeldWholeAreHeldInTheSinksForm) {
  const TestPicture gray = Scene(1);
  const std::vector<uint8_t> expected = DecodePicture(EncodePng(gray), kWhole).picture.pixels;
  for (const auto& [name, bytes] :
       {std::pair{"png interlaced", EncodeInterlacedPng(gray)}, {"bmp rle8", EncodeRleBmp(gray)}}) {
    SCOPED_TRACE(name);
    MemorySource source(bytes);
    ColourSink sink;
    ASSERT_TRUE(DecodePicture(source, kWhole, sink).ok());
    ASSERT_EQ(sink.rgb.size(), expected.size() * 3);
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(sink.rgb[3 * i + 1], expected[i]) << i;
  }
}

}  // namespace
}  // namespace psion::testing
