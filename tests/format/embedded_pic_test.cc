#include "format/embedded_pic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/byte_window.h"
#include "format/pic_check.h"
#include "tests/support/pic_fixture.h"
#include "tests/support/program_fixture.h"

namespace psion {
namespace {

using testing::BuildOplObject;
using testing::BuildProgramImage;
using testing::IncludedFieldAt;
using testing::OpaInfo;
using testing::Put16;

EmbeddedPic Locate(const std::vector<uint8_t>& file) {
  MemorySource source(file);
  return LocateEmbeddedPic(source);
}

// A 48 x 48 icon's two planes, as a Series 3a application carries it.
std::vector<uint8_t> Icon() {
  return testing::BuildPic({testing::MakeBitmap(48, 48, [](int x, int y) { return x < y; }),
                            testing::MakeBitmap(48, 48, [](int x, int) { return x % 3 == 0; })});
}

const std::vector<uint8_t> kResource(40, 0x5A);  // an included file that is no PIC

TEST(LocateEmbeddedPic, FindsTheFirstPic) {
  struct Case {
    const char* what;
    testing::ProgramFixture fixture;
    ContainerKind kind;
    size_t pic;  // which of the fixture's files
    uint32_t files_before;
    int included_file;
  };
  const std::vector<Case> cases = {
      {"application, icon first", BuildOplObject({Icon(), OpaInfo("GAME.OPA")}),
       ContainerKind::kOplObject, 0, 0, 0},
      {"application, icon second", BuildOplObject({OpaInfo("GAME.OPA"), Icon(), Icon()}),
       ContainerKind::kOplObject, 1, 1, 0},
      {"application, empty name", BuildOplObject({Icon()}, ""), ContainerKind::kOplObject, 0, 0, 0},
      {"image, icon first", BuildProgramImage({Icon(), kResource}), ContainerKind::kProgramImage, 0,
       0, 1},
      {"image, icon last", BuildProgramImage({kResource, kResource, kResource, Icon()}),
       ContainerKind::kProgramImage, 3, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EmbeddedPic found = Locate(c.fixture.bytes);
    EXPECT_EQ(found.kind, c.kind);
    ASSERT_EQ(found.search, PicSearch::kFound);
    EXPECT_EQ(found.at, c.fixture.file_at[c.pic]);
    EXPECT_EQ(found.length, Icon().size());
    EXPECT_EQ(found.InFile(), Icon().size());
    EXPECT_EQ(found.files_seen, c.files_before);
    EXPECT_EQ(found.included_file, c.included_file);
  }
}

TEST(LocateEmbeddedPic, SkipsAnEmptySlotOfTheImage) {
  testing::ProgramFixture image = BuildProgramImage({kResource, Icon()});
  Put16(image.bytes, IncludedFieldAt(0), 0);
  const EmbeddedPic found = Locate(image.bytes);
  ASSERT_EQ(found.search, PicSearch::kFound);
  EXPECT_EQ(found.at, image.file_at[1]);
  EXPECT_EQ(found.included_file, 2);
}

TEST(LocateEmbeddedPic, SaysWhenThereIsNone) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    ContainerKind kind;
    uint32_t files;
  };
  const std::vector<Case> cases = {
      {"module", BuildOplObject({}).bytes, ContainerKind::kOplObject, 0},
      {"application without icon", BuildOplObject({OpaInfo("GAME.OPA")}).bytes,
       ContainerKind::kOplObject, 1},
      // "PIC" and 0xDC, but only 3 bytes long: no room for the signature.
      {"embedded file shorter than a signature",
       BuildOplObject({{'P', 'I', 'C'}, OpaInfo("A")}).bytes, ContainerKind::kOplObject, 2},
      {"image without included files", BuildProgramImage({}).bytes, ContainerKind::kProgramImage,
       0},
      {"image of a resource", BuildProgramImage({kResource}).bytes, ContainerKind::kProgramImage,
       1},
      {"a PIC file", Icon(), ContainerKind::kNone, 0},
      {"a text", std::vector<uint8_t>(100, 'a'), ContainerKind::kNone, 0},
      {"shorter than a signature", {'O', 'P', 'L'}, ContainerKind::kNone, 0},
      {"empty", {}, ContainerKind::kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EmbeddedPic found = Locate(c.file);
    EXPECT_EQ(found.kind, c.kind);
    EXPECT_EQ(found.search, PicSearch::kNone);
    EXPECT_EQ(found.files_seen, c.files);
    EXPECT_EQ(found.file_size, c.file.size());
  }
}

TEST(LocateEmbeddedPic, ACutFileEndsTheSearch) {
  const testing::ProgramFixture opa = BuildOplObject({OpaInfo("GAME.OPA"), Icon()});
  const testing::ProgramFixture image = BuildProgramImage({kResource, Icon()});
  const auto cut = [](const std::vector<uint8_t>& file, size_t size) {
    return std::vector<uint8_t>(file.begin(), file.begin() + static_cast<ptrdiff_t>(size));
  };
  const size_t name_end = 21 + 15;  // "M:\OPL\GAME.OPL"
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    uint64_t needed;
  };
  const std::vector<Case> cases = {
      {"in the first header", cut(opa.bytes, 20), 21},
      {"in the source's name", cut(opa.bytes, 30), name_end},
      {"in a length word", cut(opa.bytes, name_end + 1), name_end + 2},
      {"in the file before the icon", cut(opa.bytes, name_end + 10), name_end + 2 + 36},
      {"in the icon's signature", cut(opa.bytes, opa.file_at[1] + 3), opa.file_at[1] + 4},
      {"in the image's header", cut(image.bytes, 55), 56},
      {"in the image's icon's signature", cut(image.bytes, image.file_at[1] + 2),
       image.file_at[1] + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EmbeddedPic found = Locate(c.file);
    EXPECT_EQ(found.search, PicSearch::kCutShort);
    EXPECT_EQ(found.needed, c.needed);
  }
}

TEST(LocateEmbeddedPic, AnIconCutByTheFileIsFoundAsFarAsItGoes) {
  const testing::ProgramFixture opa = BuildOplObject({Icon(), OpaInfo("GAME.OPA")});
  const size_t size = opa.file_at[0] + 100;
  const std::vector<uint8_t> file(opa.bytes.begin(),
                                  opa.bytes.begin() + static_cast<ptrdiff_t>(size));
  const EmbeddedPic found = Locate(file);
  ASSERT_EQ(found.search, PicSearch::kFound);
  EXPECT_EQ(found.length, Icon().size());
  EXPECT_EQ(found.InFile(), 100u);
}

TEST(LocateEmbeddedPic, EmbeddedFilesThatMissTheSecondHeader) {
  // The information file's length word claims more than lies before the
  // second header.
  testing::ProgramFixture opa = BuildOplObject({OpaInfo("GAME.OPA")});
  const size_t second = opa.file_at[0] + 36;
  Put16(opa.bytes, opa.file_at[0] - 2, 40);
  EmbeddedPic found = Locate(opa.bytes);
  EXPECT_EQ(found.search, PicSearch::kChainBroken);
  EXPECT_EQ(found.needed, second);
  // One byte before the second header is too few for a length word.
  Put16(opa.bytes, opa.file_at[0] - 2, 35);
  found = Locate(opa.bytes);
  EXPECT_EQ(found.search, PicSearch::kChainBroken);
}

TEST(ByteWindow, TheEmbeddedPicChecksAsThePicAlone) {
  const std::vector<uint8_t> icon = Icon();
  const testing::ProgramFixture image = BuildProgramImage({kResource, icon});
  MemorySource whole(image.bytes);
  ByteWindow window(whole, image.file_at[1], icon.size());
  MemorySource alone(icon);
  const PicCheck in_file = CheckPicFile(window);
  const PicCheck by_itself = CheckPicFile(alone);
  EXPECT_TRUE(in_file.Sound());
  EXPECT_EQ(in_file.file_size, icon.size());
  EXPECT_EQ(in_file.trailing_bytes, 0u);  // the executable after it is not the PIC's
  ASSERT_EQ(in_file.bitmaps.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(in_file.bitmaps[i].data_at, by_itself.bitmaps[i].data_at);
    EXPECT_EQ(in_file.bitmaps[i].data_crc, by_itself.bitmaps[i].data_crc);
  }
  // A view never runs past the window's end.
  std::vector<uint8_t> scratch(64);
  EXPECT_EQ(window.View(icon.size() - 3, 100, scratch).size(), 3u);
}

}  // namespace
}  // namespace psion
