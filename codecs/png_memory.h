// Memory for libpng and zlib that outlives one picture: each picture's
// compressor asks for the same few large blocks, and blocks fresh from the
// system cost a page fault for every page. Blocks freed are kept for the
// next picture that asks for the same size.
#pragma once

#include <cstddef>
#include <vector>

namespace psion {

class PngMemory {
 public:
  PngMemory() = default;
  PngMemory(const PngMemory&) = delete;
  PngMemory& operator=(const PngMemory&) = delete;
  ~PngMemory();

  // Null when the system has no memory left.
  void* Allocate(size_t bytes);
  // REQUIRES: `block` came from Allocate, or is null.
  void Free(void* block);

 private:
  struct Block {
    size_t bytes;
    void* at;  // as the system gave it, header included
  };
  std::vector<Block> kept_;
};

}  // namespace psion
