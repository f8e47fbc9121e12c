#include "codecs/png_memory.h"

#include <cstdlib>
#include <cstring>

namespace psion {
namespace {

// Each block starts with its size, in a header that keeps the block
// aligned for any type.
constexpr size_t kHeaderBytes = alignof(std::max_align_t);
static_assert(kHeaderBytes >= sizeof(size_t));

// A picture's compressor holds a handful of blocks; more kept would only
// hold memory.
constexpr size_t kMaxKept = 16;

void* Payload(void* at) { return static_cast<char*>(at) + kHeaderBytes; }
void* Start(void* block) { return static_cast<char*>(block) - kHeaderBytes; }

}  // namespace

PngMemory::~PngMemory() {
  for (const Block& block : kept_) std::free(block.at);
}

void* PngMemory::Allocate(size_t bytes) {
  for (size_t i = 0; i < kept_.size(); ++i) {
    if (kept_[i].bytes != bytes) continue;
    void* at = kept_[i].at;
    kept_[i] = kept_.back();
    kept_.pop_back();
    return Payload(at);
  }
  void* at = std::malloc(kHeaderBytes + bytes);
  if (at == nullptr) return nullptr;
  std::memcpy(at, &bytes, sizeof bytes);
  return Payload(at);
}

void PngMemory::Free(void* block) {
  if (block == nullptr) return;
  void* at = Start(block);
  size_t bytes = 0;
  std::memcpy(&bytes, at, sizeof bytes);
  if (kept_.size() == kMaxKept) {
    std::free(at);
    return;
  }
  kept_.push_back({bytes, at});
}

}  // namespace psion
