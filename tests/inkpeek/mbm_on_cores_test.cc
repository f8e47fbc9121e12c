// A large MBM read on several threads finds what one thread finds: each
// fault at its bitmap, in whichever stretch it falls, the listing line for
// line; read back through the format's own reader on one thread.
#include "inkpeek/mbm_on_cores.h"

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "format/epoc_pictures.h"
#include "format/mbm_listing.h"
#include "inkpeek/run.h"
#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/support/mbm_fixture.h"

namespace psion::testing {
namespace {

constexpr uint32_t kOutside = 99999999;

// What is done to one bitmap of the file.
enum class Spoil { kNone, kEndsEarly, kRunsPast, kCompression, kOffsetOutside, kEndsInRow2 };

// A side x side bitmap of 8-bit gray: byte RLE of 128-byte literals, or
// plain, spoilt as asked.
FixtureBitmap Bitmap(uint32_t side, bool compressed, Spoil spoil) {
  FixtureBitmap bitmap{side, side, 8, 0, compressed ? 1u : 0u, {}};
  const size_t bytes = size_t{side} * side;
  if (!compressed) {
    bitmap.data.assign(bytes, 0x55);
    return bitmap;
  }
  size_t codes = bytes / 128;
  if (spoil == Spoil::kEndsEarly) --codes;
  if (spoil == Spoil::kRunsPast) ++codes;
  for (size_t i = 0; i < codes; ++i) {
    bitmap.data.push_back(0x80);
    bitmap.data.insert(bitmap.data.end(), 128, static_cast<uint8_t>(i));
  }
  if (spoil == Spoil::kEndsInRow2) {
    bitmap.data.assign(1, static_cast<uint8_t>(0x100 - side));  // a literal of one row
    bitmap.data.insert(bitmap.data.end(), side, 0xAA);
  }
  if (spoil == Spoil::kCompression) bitmap.compression = 9;
  return bitmap;
}

struct Shape {
  const char* what;
  size_t count;
  uint32_t side;
  std::vector<std::pair<size_t, Spoil>> spoilt;  // by index from 0
  std::string err;
};

std::vector<uint8_t> MakeFile(const Shape& shape) {
  std::vector<FixtureBitmap> specs;
  for (size_t i = 0; i < shape.count; ++i) {
    Spoil spoil = Spoil::kNone;
    for (const auto& [at, how] : shape.spoilt) {
      if (at == i) spoil = how;
    }
    specs.push_back(Bitmap(shape.side, i % 2 == 1 || spoil != Spoil::kNone, spoil));
  }
  std::vector<uint8_t> bytes = MakeMbm(specs);
  const size_t trailer = bytes.size() - 4 - 4 * shape.count;
  for (const auto& [at, how] : shape.spoilt) {
    if (how == Spoil::kOffsetOutside) PutLong(bytes, trailer + 4 + 4 * at, kOutside);
  }
  return bytes;
}

// The listing as the format's reader makes it on one thread.
std::string OneThreadListing(const std::vector<uint8_t>& bytes, MbmFile& file) {
  MemorySource source(bytes);
  file = ReadMbmLayout(source);
  CheckMbmData(source, file);
  std::ostringstream out;
  WriteMbmListing(out, "big.mbm", file, EpocPictures(file, false));
  return out.str();
}

class MbmOnCores : public InkpeekTest {};

TEST_F(MbmOnCores, FindsWhatOneThreadFinds) {
  const Shape shapes[] = {
      {"4000 small bitmaps, on 8 threads",
       4000,
       64,
       {{1, Spoil::kEndsEarly},
        {1499, Spoil::kRunsPast},
        {2000, Spoil::kCompression},
        {3000, Spoil::kOffsetOutside},
        {3999, Spoil::kEndsInRow2}},
       "inkpeek: big.mbm: bitmap 2: its byte RLE data ends early, in row 63 of 64\n"
       "inkpeek: big.mbm: bitmap 1500: its byte RLE data runs past its last row\n"
       "inkpeek: big.mbm: bitmap 2001: unknown compression 9\n"
       "inkpeek: big.mbm: bitmap 3001: its header at 99999999 lies outside the file\n"
       "inkpeek: big.mbm: bitmap 4000: its byte RLE data ends early, in row 2 of 64\n"},
      {"5 of 1 MB, on 2 threads",
       5,
       1024,
       {{0, Spoil::kRunsPast}, {4, Spoil::kEndsEarly}},
       "inkpeek: big.mbm: bitmap 1: its byte RLE data runs past its last row\n"
       "inkpeek: big.mbm: bitmap 5: its byte RLE data ends early, in row 1024 of 1024\n"},
      {"one of 4 MB, on this thread",
       1,
       2048,
       {{0, Spoil::kEndsEarly}},
       "inkpeek: big.mbm: bitmap 1: its byte RLE data ends early, in row 2048 of 2048\n"},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    const std::vector<uint8_t> bytes = MakeFile(shape);
    Put("big.mbm", bytes);
    MbmFile one;
    const std::string listing = OneThreadListing(bytes, one);

    const RunResult run = Run({"big.mbm"});
    EXPECT_EQ(run.status, kFaults);
    EXPECT_EQ(run.err, shape.err);
    EXPECT_EQ(run.out, listing);

    PicSource input;
    FileKind kind = FileKind::kOther;
    ASSERT_TRUE(input.Open("big.mbm", kind).ok());
    std::vector<std::string> lines;
    const MbmFile many = ReadMbmOnCores(input, &lines);
    EXPECT_TRUE(many.data_checked);
    EXPECT_FALSE(many.read_failed);
    ASSERT_EQ(many.bitmaps.size(), one.bitmaps.size());
    for (size_t i = 0; i < one.bitmaps.size(); ++i) {
      EXPECT_EQ(many.bitmaps[i].fault, one.bitmaps[i].fault) << i;
      EXPECT_EQ(many.bitmaps[i].fault_row, one.bitmaps[i].fault_row) << i;
    }
    // The lines were made on threads where there were threads to make them.
    const bool threads = shape.count > 1 && std::thread::hardware_concurrency() > 1;
    EXPECT_EQ(lines.empty(), !threads);
    std::string joined;
    for (const std::string& some : lines) joined += some;
    if (threads) {
      EXPECT_EQ(joined, BitmapLines(one.bitmaps, 0));
    }
  }
}

}  // namespace
}  // namespace psion::testing
