// The page's structure walks on any bytes: they never read past the bytes
// nor crash, and a refusal always says why.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "web/picture_structure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  const bool whole = psion::PictureLooksWhole(std::span<const uint8_t>(data, size), &why);
  if (whole == why.empty()) return 0;
  std::abort();
}
