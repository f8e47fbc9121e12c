/*
 * Makes a uniquely named folder on construction, works on files by names relative to it, and
 * deletes the tree on destruction. Entering it changes the current folder of the whole process, so
 * two entered folders in one process have to be left in reverse order.
 */
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace psion::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const Options& options) {
  // A random name, taken only when no other test has it: tests run in
  // parallel processes.
  std::random_device random;
  std::error_code error;
  do {
    // create_directory returns false without an error when the folder already exists, which draws
    // another number; a real error ends the loop.
    folder_ = fs::temp_directory_path() / (options.prefix + "-" + std::to_string(random()));
  } while (!fs::create_directory(folder_, error) && !error);
  if (error) ADD_FAILURE() << "cannot make " << folder_ << ": " << error.message();
  if (options.open_to_all) fs::permissions(folder_, fs::perms::all, error);
  if (options.enter) {
    entered_from_ = fs::current_path();
    fs::current_path(folder_);
  }
}

ScratchFolder::~ScratchFolder() {
  // Left before the removal, so the process does not stand in a deleted folder.
  if (!entered_from_.empty()) fs::current_path(entered_from_);
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void ScratchFolder::Put(const std::string& name, std::string_view bytes) const {
  const fs::path file = folder_ / name;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScratchFolder::Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
  Put(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> ScratchFolder::Read(const std::string& name) const {
  std::ifstream in(folder_ / name, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty string, unlike a missing one, which gives nullopt.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ScratchFolder::Exists(const std::string& name) const {
  // Looks at the link itself, so a dangling symbolic link counts as existing.
  return fs::exists(fs::symlink_status(folder_ / name));
}

std::vector<std::string> ScratchFolder::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator's order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void ScratchFolder::Clear() const {
  for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
}

}  // namespace psion::testing
