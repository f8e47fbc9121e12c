// Somewhere to write bytes: a file, standard output, or memory in tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

namespace psion {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Returns false when the bytes could not all be written.
  virtual bool Write(std::span<const uint8_t> bytes) = 0;
};

// A sink over a stream that outlives it.
class StreamSink : public ByteSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  bool Write(std::span<const uint8_t> bytes) override {
    out_.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return out_.good();
  }

 private:
  std::ostream& out_;
};

}  // namespace psion
