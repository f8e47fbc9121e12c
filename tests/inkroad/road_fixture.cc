#include "tests/inkroad/road_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "inkroad/run.h"

namespace psion::testing {

void RoadTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "inkroad_test.XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
}

void RoadTest::TearDown() {
  std::error_code ignored;
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> RoadTest::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int RoadTest::Run(const std::vector<std::string>& arguments, unsigned processors) {
  out_.clear();
  err_.clear();
  pic_out_.clear();
  RoadIo io;
  io.out = [this](std::string_view text) { out_ += text; };
  io.err = [this](std::string_view text) { err_ += text; };
  io.pic_out = [this](std::span<const uint8_t> pic) {
    pic_out_.insert(pic_out_.end(), pic.begin(), pic.end());
    return Status::Ok();
  };
  io.processors = processors;
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  return RunInkroad(views, io);
}

TestPicture Ramp(int width, int height, int channels) {
  return MakePicture(width, height, channels, [=](int x, int y, int c) {
    const int level = (x * 255 / std::max(1, width - 1) + (y / 8) * 37 + c * 50) % 256;
    return static_cast<uint8_t>(level);
  });
}

}  // namespace psion::testing
