// A shared library opened when a picture of its kind is first met, not at
// every start: libheif and libtiff bring a dozen more libraries with them
// (HEVC and AV1 codecs, zstd, LZMA, LERC, JBIG), which a run that reads
// only PNGs and JPEGs would load for nothing.
#pragma once

#include <dlfcn.h>

namespace psion {

// `library`'s symbol `name` as a function of type Function, or false.
template <typename Function>
bool FindFunction(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace psion
