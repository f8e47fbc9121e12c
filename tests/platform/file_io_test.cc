#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "tests/platform/file_layer_test.h"

namespace psion {
namespace {

TEST_F(FileLayerTest, ReadsInPiecesAndStopsAtTheEnd) {
  std::string bytes(kFileBufferSize + 100, '\0');
  // Seven is odd, so the pattern repeats only after 256 bytes, and a piece taken from a slightly
  // wrong offset shows.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  Put("in", bytes);
  InputFile input;
  ASSERT_TRUE(input.Open(Path("in")).ok());
  int64_t size = 0;
  ASSERT_TRUE(input.Size(size).ok());
  EXPECT_EQ(size, static_cast<int64_t>(bytes.size()));
  std::string read;
  std::span<const uint8_t> piece;
  for (size_t i = 0; i < bytes.size() / 1000; ++i) {
    ASSERT_TRUE(input.Next(1000, piece).ok());
    read.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  }
  // Fewer than 1000 bytes are left after the whole pieces. Next fails then and does not hand out a
  // short piece.
  EXPECT_EQ(input.Next(1000, piece).number(), ErrorNumber::kReadPastEnd);
  EXPECT_EQ(read, bytes.substr(0, read.size()));
}

// Three failures are told apart by number: a name that isn't there, a path that goes through a
// plain file, and a folder opened as if it were a file.
TEST_F(FileLayerTest, ReadOnlyOrMissingInputDoesNotOpen) {
  InputFile input;
  EXPECT_EQ(input.Open(Path("missing")).number(), ErrorNumber::kFileNotFound);
  Put("plain", "x");
  EXPECT_EQ(input.Open(Path("plain/x")).number(), ErrorNumber::kPathNotFound);
  EXPECT_EQ(input.Open(dir_.string()).number(), ErrorNumber::kAccessDenied);
}

// What a name is, and one file's identity by two spellings.
TEST_F(FileLayerTest, LooksAtNamesWithoutOpeningThem) {
  Put("plain", "x");
  Put("other", "x");
  std::filesystem::create_directory(Path("folder"));
  struct Case {
    std::string name;
    bool exists;
    FileKind kind;
  };
  const Case cases[] = {{"missing", false, FileKind::kOther},
                        {"plain", true, FileKind::kRegular},
                        {"folder", true, FileKind::kFolder},
                        {"folder/../plain", true, FileKind::kRegular}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileFacts facts;
    // A missing name is an answer, not a failure: the status is ok and exists is false. The kind
    // is compared only for names that exist.
    ASSERT_TRUE(LookAtFile(Path(c.name), facts, Where::Here()).ok());
    EXPECT_EQ(facts.exists, c.exists);
    if (c.exists) {
      EXPECT_EQ(facts.kind, c.kind);
    }
  }
  FileFacts plain;
  FileFacts again;
  FileFacts other;
  ASSERT_TRUE(LookAtFile(Path("plain"), plain, Where::Here()).ok());
  ASSERT_TRUE(LookAtFile(Path("folder/../plain"), again, Where::Here()).ok());
  ASSERT_TRUE(LookAtFile(Path("other"), other, Where::Here()).ok());
  EXPECT_EQ(plain.id, again.id);
  // Both files hold the same single byte, so the identity can't come from the contents.
  EXPECT_NE(plain.id, other.id);
  // Within a name that is a file, nothing is looked at: that is a failure.
  FileFacts inside;
  EXPECT_FALSE(LookAtFile(Path("plain/x"), inside, Where::Here()).ok());
}

// A read-only file may be written where the platform's inputs, which must
// be writable, take it (root's on POSIX), and nowhere else.
TEST_F(FileLayerTest, TellsWhetherAFileMayBeWritten) {
  Put("plain", "x");
  Put("locked", "x");
  std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
  bool allowed = false;
  ASSERT_TRUE(MayWriteFile(Path("plain"), allowed, Where::Here()).ok());
  EXPECT_TRUE(allowed);
  ASSERT_TRUE(MayWriteFile(Path("locked"), allowed, Where::Here()).ok());
  SystemFile input;
  // The expected answer is found by really opening the file, because it depends on who runs the
  // test: permission bits don't stop root.
  EXPECT_EQ(allowed, input.OpenInput(Path("locked"), Where::Here()).ok());
  EXPECT_EQ(Get("locked"), "x");
  // Write permission goes back before TearDown removes the folder, as some systems refuse to
  // delete a read-only file.
  std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

TEST_F(FileLayerTest, WritesBufferedBytesAndTruncates) {
  OutputFile output;
  ASSERT_TRUE(output.Create(Path("out")).ok());
  const std::string big(kFileBufferSize * 2 + 3, 'b');
  ASSERT_TRUE(output.Write({reinterpret_cast<const uint8_t*>("ab"), 2}).ok());
  // Two bytes are already waiting when this block of more than two buffers arrives; they must
  // still come first in the file.
  ASSERT_TRUE(output.Write({reinterpret_cast<const uint8_t*>(big.data()), big.size()}).ok());
  ASSERT_TRUE(output.Close().ok());
  EXPECT_EQ(Get("out"), "ab" + big);

  OutputFile again;
  ASSERT_TRUE(again.Create(Path("out")).ok());
  ASSERT_TRUE(again.Write({reinterpret_cast<const uint8_t*>("cd"), 2}).ok());
  // Truncate must drop both the bytes already in the file and the "cd" just written, or Close
  // would bring some of them back.
  ASSERT_TRUE(again.Truncate().ok());
  ASSERT_TRUE(again.Close().ok());
  EXPECT_EQ(Get("out"), "");
}

TEST_F(FileLayerTest, OutputSendsABlockThatWouldFillTheBufferAtOnce) {
  // What a write has not copied into the buffer is in the file when the
  // write returns: a block of the buffer's size is never copied.
  struct Step {
    size_t size;
    uintmax_t in_file;  // after the write
  };
  const size_t k = kFileBufferSize;
  // With k the buffer's size, the 3 bytes are only buffered, so the file stays at 3k. The next k -
  // 3 would fill the buffer exactly, so the 3 go out and the k - 3 wait: 3k + 3. The following k
  // sends those and then itself: 3k + 3 + (k - 3) + k = 5k.
  const Step steps[] = {{k, k},     {k, 2 * k},        {k, 3 * k}, {3, 3 * k}, {k - 3, 3 * k + 3},
                        {k, 5 * k}, {k + 1, 6 * k + 1}};
  OutputFile output;
  ASSERT_TRUE(output.Create(Path("out")).ok());
  std::string written;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.size);
    const std::string block(step.size, static_cast<char>('a' + written.size() % 23));
    ASSERT_TRUE(output.Write({reinterpret_cast<const uint8_t*>(block.data()), block.size()}).ok());
    written += block;
    EXPECT_EQ(std::filesystem::file_size(Path("out")), step.in_file);
  }
  ASSERT_TRUE(output.Close().ok());
  EXPECT_EQ(Get("out"), written);
}

// A run of bytes through the buffer from its start, more than the buffer
// holds, and pieces at their own places before it and past the file's end;
// then a cut drops what is buffered and what lies after the place.
TEST_F(FileLayerTest, PlacedOutputWritesEachPieceAtItsPlace) {
  std::string run;
  for (size_t i = 0; run.size() <= kFileBufferSize; ++i) run += "run" + std::to_string(i);
  const auto bytes = [](std::string_view text) {
    return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  PlacedOutputFile output;
  ASSERT_TRUE(output.Create(Path("out")).ok());
  output.StartRunAt(4);
  for (size_t done = 0; done < run.size();) {
    const size_t count = std::min<size_t>(1000, run.size() - done);
    std::span<uint8_t> room;
    ASSERT_TRUE(output.Reserve(count, room).ok());
    std::copy_n(run.data() + done, count, room.begin());
    output.Commit(count);
    done += count;
  }
  EXPECT_EQ(output.run_end(), 4 + run.size());
  ASSERT_TRUE(output.WriteAt(4 + run.size() + 2, bytes("end")).ok());
  ASSERT_TRUE(output.WriteAt(0, bytes("head")).ok());
  ASSERT_TRUE(output.Close().ok());
  EXPECT_EQ(Get("out"), "head" + run + std::string(2, '\0') + "end");

  ASSERT_TRUE(output.Create(Path("out")).ok());
  std::span<uint8_t> room;
  ASSERT_TRUE(output.Reserve(3, room).ok());
  output.Commit(3);  // buffered, then dropped by the cut
  ASSERT_TRUE(output.WriteAt(5, bytes("table")).ok());
  ASSERT_TRUE(output.CutAt(7).ok());
  ASSERT_TRUE(output.Close().ok());
  EXPECT_EQ(Get("out"), std::string(5, '\0') + "ta");
}

// The run goes out in blocks that end at multiples of the buffer's size in
// the file, the bytes past such a multiple kept for the next: whatever the
// run's start and the pieces' sizes, each byte lands at its place.
TEST_F(FileLayerTest, PlacedOutputRunCrossesBlocksFromAnyStart) {
  struct Case {
    uint64_t start;
    size_t piece;  // 0: sizes that vary from 1 to the largest
  };
  const Case cases[] = {{0, 1000},
                        {4, PlacedOutputFile::kMaxReserve},
                        {kFileBufferSize - 1, 0},
                        {kFileBufferSize + 36, PlacedOutputFile::kMaxReserve - 1}};
  const size_t length = 3 * kFileBufferSize + 777;
  std::string run(length, '\0');
  for (size_t i = 0; i < length; ++i) run[i] = static_cast<char>(i * 131 + i / 4093);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    PlacedOutputFile output;
    ASSERT_TRUE(output.Create(Path("out")).ok());
    output.StartRunAt(c.start);
    for (size_t done = 0, k = 1; done < length; ++k) {
      const size_t wanted = c.piece != 0 ? c.piece : (k * 7919) % PlacedOutputFile::kMaxReserve + 1;
      const size_t count = std::min(wanted, length - done);
      std::span<uint8_t> room;
      ASSERT_TRUE(output.Reserve(count, room).ok());
      ASSERT_EQ(room.size(), count);
      std::copy_n(run.data() + done, count, room.begin());
      output.Commit(count);
      done += count;
      ASSERT_EQ(output.run_end(), c.start + done);
    }
    ASSERT_TRUE(output.Close().ok());
    EXPECT_TRUE(Get("out") == std::string(c.start, '\0') + run);
  }
}

TEST_F(FileLayerTest, OutputKeepsBytesWhenDroppedWithoutClose) {
  {
    OutputFile output;
    ASSERT_TRUE(output.Create(Path("out")).ok());
    ASSERT_TRUE(output.Write({reinterpret_cast<const uint8_t*>("kept"), 4}).ok());
  }
  // The block above has ended, so the destructor has already sent the buffered bytes.
  EXPECT_EQ(Get("out"), "kept");
}

}  // namespace
}  // namespace psion
