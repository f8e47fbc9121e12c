// inkpeek's runs in this process on Windows, for what only its file
// system shows: the input by another name (a hard link, its short 8.3
// name) is the input, and a picture's pixels as the system reads them.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "format/unpack_row.h"
#include "inkpeek/run.h"
#include "platform/windows_text.h"
#include "tests/codecs/wic_pictures.h"
#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/support/pic_fixture.h"

namespace psion::testing {
namespace {

bool Band(int x, int) { return x % 7 < 3; }
bool Rows(int, int y) { return y % 3 == 1; }

class WindowsInkpeek : public InkpeekTest {};

// The short name that Windows gives `name` in the current folder, or
// empty when it gives none.
std::string ShortName(const std::string& name) {
  wchar_t brief[MAX_PATH];
  const DWORD length = GetShortPathNameW(WideFromUtf8(name).c_str(), brief, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  const std::string found = Utf8FromWide(std::wstring(brief, length));
  return found == name ? "" : found;
}

TEST_F(WindowsInkpeek, TheInputByAnotherNameIsTheInput) {
  // A PIC file named as a picture, as a user may name one.
  Put("long picture name.png", BuildPic({MakeBitmap(9, 3, Band)}));
  ASSERT_TRUE(CreateHardLinkW(L"link.png", L"long picture name.png", nullptr));
  std::vector<std::string> others = {"link.png", "LONG PICTURE NAME.PNG"};
  const std::string brief = ShortName("long picture name.png");
  if (!brief.empty()) others.push_back(brief);
  for (const std::string& other : others) {
    SCOPED_TRACE(other);
    const RunResult run = Run({"long picture name.png", other});
    EXPECT_EQ(run.status, kNotDone);
    EXPECT_EQ(run.err, "inkpeek: " + other + ": is the input; nothing written\n");
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"link.png", "long picture name.png"}));
}

TEST_F(WindowsInkpeek, PicturesReadBackThroughTheSystem) {
  const FixtureBitmap black = MakeBitmap(41, 5, Band);
  const FixtureBitmap gray = MakeBitmap(41, 5, Rows);
  Put("x.pic", BuildPic({black, gray, black}));
  const RunResult written = Run({"x.pic", "\u00E9t\u00E9.png"});
  ASSERT_EQ(written.status, kSound) << written.err;
  EXPECT_EQ(written.out,
            "\u00E9t\u00E9-1.png: bitmap 1\n\u00E9t\u00E9-2.png: bitmap 2\n"
            "\u00E9t\u00E9-3.png: bitmap 3\n");
  // The name in UTF-8, as the file layer takes it, not in the code page.
  std::ifstream in(std::filesystem::u8path("\u00E9t\u00E9-2.png"), std::ios::binary);
  const std::vector<uint8_t> png{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(png.empty());
  const WicDecoded read = DecodeWithWic(png);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.width, 41u);
  ASSERT_EQ(read.height, 5u);
  for (size_t i = 0; i < gray.pixels.size(); ++i) {
    EXPECT_EQ(read.gray[i], gray.pixels[i] == 0 ? kBlack : kWhite) << i;
  }
}

}  // namespace
}  // namespace psion::testing
