/*
 * Checks how an output name's ending selects a format, in either case, and how a number is put
 * into such a name. The format found tells which writer to use, whether it has three tones and
 * whether it is a stream.
 */
#include "naming/output_names.h"

#include <gtest/gtest.h>

#include <string>

namespace psion {
namespace {

TEST(OutputNames, FormatsNamedByTheirEndings) {
  EXPECT_EQ(OutputFormatOf("a.png")->writer, OutputWriter::kPng);
  EXPECT_EQ(OutputFormatOf("a.PNM")->name, ".pnm");
  EXPECT_FALSE(OutputFormatOf("x.Pbm")->three_tones);
  EXPECT_EQ(OutputFormatOf("x.pgm")->writer, OutputWriter::kNetpbmGray);
  EXPECT_TRUE(OutputFormatOf("-")->stream);
  // Only a bare "-" means the stream; as the end of a longer name it is no ending.
  EXPECT_EQ(OutputFormatOf("a-"), std::nullopt);
  EXPECT_EQ(OutputFormatOf("a.pic"), std::nullopt);
  EXPECT_EQ(OutputFormatOf("png"), std::nullopt);
  EXPECT_EQ(OutputFormatOf("a.png.pic"), std::nullopt);
}

// Every file format numbers its names before its own ending, however long.
TEST(OutputNames, NumbersEveryFileFormat) {
  for (const OutputFormat& format : kOutputFormats) {
    if (format.stream) continue;
    SCOPED_TRACE(format.name);
    const std::string name(format.name);
    EXPECT_EQ(NumberedName("pics/a.b" + name, 2), "pics/a.b-2" + name);
  }
  // The ending keeps the case it was typed in.
  EXPECT_EQ(NumberedName("A.PGM", 10), "A-10.PGM");
}

TEST(OutputNames, NamesTheThreeToneFormats) {
  EXPECT_EQ(ThreeToneFormatNames(), ".pgm, .pnm or .png");
}

}  // namespace
}  // namespace psion
