#include "inkpeek/mbm_check_on_cores.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "inkpeek/shared_pic_reader.h"
#include "platform/signal_cleanup.h"

namespace psion {
namespace {

// A thread is worth its start (some tens of microseconds) for this much
// data to walk: at about a gigabyte a second, a millisecond or two.
constexpr uint64_t kBytesAThread = uint64_t{2} << 20;
constexpr unsigned kMostThreads = 8;

uint64_t WalkedBytes(const MbmBitmap& bitmap) {
  const bool walked =
      bitmap.fault == BitmapFault::kNone && bitmap.compression() != Compression::kNone;
  return walked ? bitmap.data_bytes : 0;
}

// The bitmaps cut into `count` stretches of about equal data, in order.
std::vector<std::span<MbmBitmap>> Stretches(std::span<MbmBitmap> bitmaps, uint64_t total,
                                            unsigned count) {
  std::vector<std::span<MbmBitmap>> stretches;
  size_t first = 0;
  uint64_t walked = 0;
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    walked += WalkedBytes(bitmaps[i]);
    const uint64_t share = total * (stretches.size() + 1) / count;
    if (walked >= share && stretches.size() + 1 < count) {
      stretches.push_back(bitmaps.subspan(first, i + 1 - first));
      first = i + 1;
    }
  }
  stretches.push_back(bitmaps.subspan(first));
  return stretches;
}

}  // namespace

void CheckMbmDataOnCores(PicSource& input, MbmFile& file) {
  uint64_t total = 0;
  for (const MbmBitmap& bitmap : file.bitmaps) total += WalkedBytes(bitmap);
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const auto count = static_cast<unsigned>(
      std::min<uint64_t>({processors, kMostThreads, total / kBytesAThread}));
  if (count < 2) {
    CheckMbmData(input, file);
    return;
  }
  const std::vector<std::span<MbmBitmap>> stretches = Stretches(file.bitmaps, total, count);
  // Not vector<bool>: each thread writes its own element.
  std::vector<char> read(stretches.size(), 0);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < stretches.size(); ++i) {
    workers.push_back(StartWorker([&input, &stretches, &read, i] {
      SharedPicReader reader(input);
      read[i] = CheckBitmapsData(reader, stretches[i]) ? 1 : 0;
    }));
  }
  for (std::thread& worker : workers) worker.join();
  if (std::all_of(read.begin(), read.end(), [](char r) { return r != 0; })) {
    file.data_checked = true;
  } else {
    file.read_failed = true;
  }
}

}  // namespace psion
