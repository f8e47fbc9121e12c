// A shared library opened when a picture of its kind is first met, not at
// every start: libheif and libtiff bring a dozen more libraries with them
// (HEVC and AV1 codecs, zstd, LZMA, LERC, JBIG), which a run that reads
// only PNGs and JPEGs would load for nothing.
#pragma once

#include <dlfcn.h>

#include <mutex>

namespace psion {

// `library`'s symbol `name` as a function of type Function, or false.
template <typename Function>
bool FindFunction(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// The table of `soname`'s functions that `find_all` fills, opened at the
// first call (once for the whole run, whichever thread calls first, as
// pictures are read on several), or null when the library is not there or
// lacks one. The library is never closed.
template <typename Table, bool (*find_all)(void*, Table&)>
const Table* OpenOnce(const char* soname) {
  static Table table;
  static bool found = false;
  static std::once_flag once;
  std::call_once(once, [soname] {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    found = library != nullptr && find_all(library, table);
  });
  return found ? &table : nullptr;
}

}  // namespace psion
