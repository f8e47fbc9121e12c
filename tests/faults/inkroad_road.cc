#include "tests/faults/inkroad_road.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

// A binary PGM of `width` x `height` whose grays change from pixel to
// pixel, so that a byte out of place shows in the PIC.
std::string Pgm(int width, int height) {
  std::string bytes = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bytes += static_cast<char>((x * 7 + y * 13) % 256);
  }
  return bytes;
}

// One picture kept as it is (64 x 40 fits 480 x 160 as 256 x 160), one
// that is scaled, and one large enough (800 x 600, 480 KB) to be read in
// several reads as it is decoded; and the older PIC of the second.
const std::map<std::string, std::string>& Inputs() {
  static const std::map<std::string, std::string> inputs = {
      {"gray.pgm", Pgm(64, 40)},
      {"wide.pgm", Pgm(600, 100)},
      {"large.pgm", Pgm(800, 600)},
      {kOlderPic, kOlderBytes},
  };
  return inputs;
}

bool IsPicture(const std::string& name) { return name != kOlderPic && Inputs().count(name) > 0; }

}  // namespace

const std::vector<InkroadRoad>& InkroadRoads() {
  static const std::vector<InkroadRoad> roads = {
      {"RoadOne", {"-j", "1", "gray.pgm"}, {"GRAY.PIC"}, false},
      {"RoadOverOlder", {"-j", "1", "gray.pgm", "wide.pgm"}, {"GRAY.PIC", kOlderPic}, false},
      {"RoadJoin", {"-j", "1", "--join", "BOTH.PIC", "gray.pgm", "wide.pgm"}, {"BOTH.PIC"}, false},
      {"RoadOutput",
       {"-j", "1", "--dither", "--planes", "1", "-o", kOlderPic, "gray.pgm"},
       {kOlderPic},
       false},
      {"RoadToStandardOutput", {"-j", "1", "-o", "-", "wide.pgm"}, {}, true},
      {"RoadLarge", {"-j", "1", "large.pgm"}, {"LARGE.PIC"}, false},
  };
  return roads;
}

InkroadOutcome RunInkroad(const InkroadRoad& road, const fs::path& folder,
                          const std::string& plan) {
  fs::remove_all(folder);
  fs::create_directories(folder / "run");
  std::map<std::string, timespec> before;
  for (const auto& [name, bytes] : Inputs()) {
    std::ofstream(folder / "run" / name, std::ios::binary) << bytes;
    before[name] = Modified(folder / "run" / name);
  }
  InkroadOutcome outcome;
  outcome.status = SpawnTool(INKROAD_PATH, road.arguments, folder, plan);
  outcome.out = Read(folder / "out");
  outcome.err = Read(folder / "err");
  outcome.inputs_unchanged = true;
  for (const auto& [name, bytes] : Inputs()) {
    if (!IsPicture(name)) continue;
    const fs::path path = folder / "run" / name;
    const timespec after = Modified(path);
    outcome.inputs_unchanged = outcome.inputs_unchanged && Read(path) == bytes &&
                               after.tv_sec == before[name].tv_sec &&
                               after.tv_nsec == before[name].tv_nsec;
  }
  for (const auto& entry : fs::directory_iterator(folder / "run")) {
    const std::string name = entry.path().filename().string();
    if (!IsPicture(name)) outcome.files[name] = Read(entry.path());
  }
  for (const auto& entry : fs::directory_iterator(folder / "tmp")) {
    outcome.scratch_left.push_back(entry.path().filename().string());
  }
  outcome.trace = ReadTrace(folder / "trace");
  return outcome;
}

}  // namespace psion::testing
