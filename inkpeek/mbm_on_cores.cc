#include "inkpeek/mbm_on_cores.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "format/mbm_listing.h"
#include "inkpeek/shared_pic_reader.h"
#include "platform/signal_cleanup.h"

namespace psion {
namespace {

// A thread is worth its start (some tens of microseconds) for this much of
// the file: at a gigabyte or two a second, a millisecond or so.
constexpr uint64_t kBytesAThread = uint64_t{2} << 20;
constexpr unsigned kMostThreads = 8;

// The bitmaps cut into `count` stretches of as many bitmaps each, in order.
std::vector<std::span<MbmBitmap>> Stretches(std::span<MbmBitmap> bitmaps, size_t count) {
  std::vector<std::span<MbmBitmap>> stretches;
  for (size_t i = 0; i < count; ++i) {
    const size_t first = bitmaps.size() * i / count;
    const size_t end = bitmaps.size() * (i + 1) / count;
    stretches.push_back(bitmaps.subspan(first, end - first));
  }
  return stretches;
}

size_t ThreadCount(const MbmFile& file) {
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<size_t>(std::min<uint64_t>(
      {processors, kMostThreads, file.file_size / kBytesAThread, file.bitmaps.size()}));
}

// Each stretch on a thread of its own, and its lines made into `lines`
// when given; false when a read failed.
bool ReadStretches(PicSource& input, std::span<MbmBitmap> bitmaps, size_t count,
                   std::vector<std::string>* lines) {
  const std::vector<std::span<MbmBitmap>> stretches = Stretches(bitmaps, count);
  if (lines) lines->assign(count, std::string());
  // Not vector<bool>: each thread writes its own element.
  std::vector<char> read(stretches.size(), 0);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < stretches.size(); ++i) {
    workers.push_back(StartWorker([&input, &stretches, &read, lines, bitmaps, i] {
      const std::span<MbmBitmap> stretch = stretches[i];
      SharedPicReader reader(input);
      read[i] = ReadBitmapHeaders(reader, stretch) && CheckBitmapsData(reader, stretch);
      const auto first = static_cast<size_t>(stretch.data() - bitmaps.data());
      if (read[i] && lines) (*lines)[i] = BitmapLines(stretch, first);
    }));
  }
  for (std::thread& worker : workers) worker.join();
  return std::all_of(read.begin(), read.end(), [](char r) { return r != 0; });
}

}  // namespace

MbmFile ReadMbmOnCores(PicSource& input, std::vector<std::string>* lines) {
  MbmFile file = ReadMbmLayout(input, LayoutDepth::kPlaces);
  if (file.read_failed || !file.Readable()) return file;
  const size_t count = ThreadCount(file);
  if (!file.headers_read && count < 2) {
    file.read_failed = !ReadBitmapHeaders(input, file.bitmaps);
    file.headers_read = !file.read_failed;
  }
  if (file.headers_read) {
    if (!file.read_failed) CheckMbmData(input, file);
    return file;
  }
  const bool read = ReadStretches(input, file.bitmaps, count, lines);
  file.headers_read = read;
  file.data_checked = read;
  file.read_failed = !read;
  return file;
}

}  // namespace psion
