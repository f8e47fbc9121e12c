// The dialogues' prompts, as the tools write them, for the tests that wait
// for them or read them back from a screen.
#pragma once

#include <string>

namespace psion::testing {

// inkpack's.
inline const std::string kBitmaps = " >>> Enter the number of bitmaps in the input: ";
inline const std::string kSizes = " >>> Are the bitmaps of different sizes? [Y/N]:  ";
inline const std::string kRowsOne = " >>> Enter the number of rows in the input file: ";
inline const std::string kRowsMany = " >>> Enter the number of rows in the input files: ";
// Followed by the bitmap's number and ": ".
inline const std::string kRows = " >>> Enter the number of rows in bitmap no. ";
inline const std::string kColumns = " >>> Enter the number of columns in bitmap no. ";

// tonesift's.
inline const std::string kLower = " >>> Enter the lower slicing threshold ( > 0,  < 255):  ";
inline std::string UpperPrompt(int lower) {
  return " >>> Enter the upper slicing threshold ( > " + std::to_string(lower) + ", < 255):  ";
}

}  // namespace psion::testing
