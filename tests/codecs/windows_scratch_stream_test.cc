// The scratch stream reads, writes, seeks and sizes as a file does.
#include "codecs/windows_scratch_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace psion {
namespace {

LARGE_INTEGER At(LONGLONG offset) {
  LARGE_INTEGER at;
  at.QuadPart = offset;
  return at;
}

TEST(ScratchStream, WritesSeeksSizesAndReadsBack) {
  std::string error;
  const ComPtr<IStream> stream = MakeScratchStream(error);
  ASSERT_TRUE(stream) << error;
  ULONG moved = 0;
  ASSERT_EQ(stream->Write("abcdef", 6, &moved), S_OK);
  EXPECT_EQ(moved, 6u);
  ULARGE_INTEGER now{};
  ASSERT_EQ(stream->Seek(At(2), STREAM_SEEK_SET, &now), S_OK);
  EXPECT_EQ(now.QuadPart, 2u);
  ASSERT_EQ(stream->Write("XY", 2, &moved), S_OK);
  ASSERT_EQ(stream->Seek(At(-1), STREAM_SEEK_END, &now), S_OK);
  EXPECT_EQ(now.QuadPart, 5u);
  ULARGE_INTEGER size{};
  size.QuadPart = 4;
  ASSERT_EQ(stream->SetSize(size), S_OK);
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 4u);
  ASSERT_EQ(stream->Seek(At(0), STREAM_SEEK_SET, nullptr), S_OK);
  char back[10] = {};
  EXPECT_EQ(stream->Read(back, sizeof back, &moved), S_FALSE);  // the end came first
  EXPECT_EQ(std::string(back, moved), "abXY");
  ComPtr<ISequentialStream> sequential;
  EXPECT_EQ(stream.As(&sequential), S_OK);
}

}  // namespace
}  // namespace psion
