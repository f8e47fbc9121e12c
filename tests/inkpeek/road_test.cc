// The road of one picture, through the real programs: tonesift slices the
// sample, cat joins the planes, inkpack packs them (answers on standard
// input, without a terminal), and inkpeek turns the PIC file back into a
// picture whose pixels are black, gray and white exactly where the
// thresholds put the input's bytes.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/inkpeek/png_reader.h"

namespace psion::testing {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 160;
constexpr int kLower = 85;
constexpr int kUpper = 170;

// Runs a shell command in the test's folder; returns its exit status.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

class Road : public InkpeekTest {
 protected:
  void SetUp() override {
    InkpeekTest::SetUp();
    std::filesystem::copy_file(SAMPLE_PATH, "photo.raw");
    ASSERT_EQ(Shell("printf '" + std::to_string(kLower) + "\\n" + std::to_string(kUpper) +
                    "\\n' | setsid -w " + Quoted(TONESIFT_PATH) + " photo.raw >/dev/null"),
              0);
    ASSERT_EQ(Shell("cat PHOTO.BLK PHOTO.GRY > photo.all"), 0);
    ASSERT_EQ(Shell("printf '2\\nn\\n" + std::to_string(kHeight) + "\\n' | setsid -w " +
                    Quoted(INKPACK_PATH) + " photo.all >/dev/null"),
              0);
  }

  // The picture the thresholds make of the input.
  std::vector<uint8_t> Sliced() const {
    const std::string raw = Get("photo.raw");
    std::vector<uint8_t> pixels;
    for (const char byte : raw) {
      const int value = static_cast<uint8_t>(byte);
      pixels.push_back(value <= kLower ? 0 : value <= kUpper ? 128 : 255);
    }
    return pixels;
  }
};

TEST_F(Road, BackToPngExactly) {
  const std::string inkpeek = Quoted(INKPEEK_PATH);
  EXPECT_EQ(Shell(inkpeek + " PHOTO.PIC > listing.txt"), 0);
  EXPECT_EQ(Get("listing.txt").substr(0, 33), "PHOTO.PIC: 2 bitmaps, 19232 bytes");
  ASSERT_EQ(Shell(inkpeek + " PHOTO.PIC PHOTO.png > written.txt 2> messages.txt"), 0);
  EXPECT_EQ(Get("written.txt"), "PHOTO.png: bitmaps 1 and 2\n");
  EXPECT_EQ(Get("messages.txt"), "");
  const PngPicture png = ReadPng("PHOTO.png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, static_cast<uint32_t>(kWidth));
  EXPECT_EQ(png.height, static_cast<uint32_t>(kHeight));
  EXPECT_EQ(png.bit_depth, 8);
  const std::vector<uint8_t> expected = Sliced();
  ASSERT_EQ(png.gray.size(), expected.size());
  // All three tones occur, so the test can tell them apart.
  for (const uint8_t tone : {0, 128, 255}) {
    EXPECT_NE(std::find(expected.begin(), expected.end(), tone), expected.end());
  }
  EXPECT_EQ(png.gray, expected);
}

TEST_F(Road, StreamOnStandardOutputHoldsOnlyTheImage) {
  ASSERT_EQ(Shell(Quoted(INKPEEK_PATH) + " PHOTO.PIC - > stream.pgm 2> messages.txt"), 0);
  const std::vector<uint8_t> pixels = Sliced();
  const std::string expected = "P5\n480 160\n255\n" + std::string(pixels.begin(), pixels.end());
  EXPECT_EQ(Get("stream.pgm"), expected);
  EXPECT_EQ(Get("messages.txt"), "");
}

TEST_F(Road, ExitStatusOfTheProgram) {
  const std::string inkpeek = Quoted(INKPEEK_PATH);
  EXPECT_EQ(Shell(inkpeek + " --version > version.txt"), 0);
  EXPECT_EQ(Get("version.txt"), "inkpeek 1.0\n");
  EXPECT_EQ(Shell(inkpeek + " photo.raw 2>/dev/null"), 2);  // not a PIC, MBM, AIF or Sketch file
  EXPECT_EQ(Shell("head -c 19000 PHOTO.PIC > cut.pic; " + inkpeek + " cut.pic >/dev/null 2>&1"), 1);
  EXPECT_EQ(Shell(inkpeek + " --bogus 2>/dev/null"), 2);
  EXPECT_EQ(Shell(inkpeek + " PHOTO.PIC - > /dev/full 2>/dev/null"), 2);
}

}  // namespace
}  // namespace psion::testing
