#include "tests/faults/peek_road.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "tests/support/pic_fixture.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

bool Checks(int x, int y) { return (x / 3 + y / 2) % 2 == 0; }
bool Stripes(int x, int y) { return (x + 2 * y) % 5 == 0; }

// A sound file of two planes, one three-tone picture; and one of four,
// two pictures, of two sizes, so that a plane out of place shows.
const std::map<std::string, std::vector<uint8_t>>& Inputs() {
  static const std::map<std::string, std::vector<uint8_t>> inputs = {
      {"two.pic", BuildPic({MakeBitmap(40, 12, Checks), MakeBitmap(40, 12, Stripes)})},
      {"four.pic", BuildPic({MakeBitmap(40, 12, Checks), MakeBitmap(40, 12, Stripes),
                             MakeBitmap(24, 30, Stripes), MakeBitmap(24, 30, Checks)})},
  };
  return inputs;
}

}  // namespace

const std::vector<PeekRoad>& PeekRoads() {
  static const std::vector<PeekRoad> roads = {
      {"PeekListing", {"two.pic"}, {}},
      {"PeekPng", {"two.pic", "two.png"}, {"two.png"}},
      {"PeekPngTwoPictures", {"four.pic", "four.png"}, {"four-1.png", "four-2.png"}},
  };
  return roads;
}

PeekOutcome RunPeek(const PeekRoad& road, const fs::path& folder, const std::string& plan) {
  fs::remove_all(folder);
  fs::create_directories(folder / "run");
  std::map<std::string, timespec> before;
  for (const auto& [name, bytes] : Inputs()) {
    std::ofstream(folder / "run" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    before[name] = Modified(folder / "run" / name);
  }
  PeekOutcome outcome;
  outcome.status = SpawnTool(INKPEEK_PATH, road.arguments, folder, plan);
  outcome.out = Read(folder / "out");
  outcome.err = Read(folder / "err");
  outcome.inputs_unchanged = true;
  for (const auto& [name, bytes] : Inputs()) {
    const fs::path path = folder / "run" / name;
    const timespec after = Modified(path);
    outcome.inputs_unchanged =
        outcome.inputs_unchanged && Read(path) == std::string(bytes.begin(), bytes.end()) &&
        after.tv_sec == before[name].tv_sec && after.tv_nsec == before[name].tv_nsec;
  }
  for (const auto& entry : fs::directory_iterator(folder / "run")) {
    const std::string name = entry.path().filename().string();
    if (Inputs().count(name) == 0) outcome.files[name] = Read(entry.path());
  }
  outcome.trace = ReadTrace(folder / "trace");
  return outcome;
}

}  // namespace psion::testing
