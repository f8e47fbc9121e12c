// A fresh folder of a test's own in the system's temporary folder, removed
// with everything in it at the end. Every fixture that runs a tool in a
// folder keeps its files in one of these. Nothing here is particular to
// one platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace psion::testing {

class ScratchFolder {
 public:
  struct Options {
    std::string prefix = "test";  // the folder's name starts with it
    bool enter = false;           // make it the current folder while it lasts
    bool open_to_all = false;     // so that a run as another user can work in it
  };

  // Makes the folder; on failure the test fails.
  explicit ScratchFolder(const Options& options);
  ScratchFolder() : ScratchFolder(Options{}) {}
  // Leaves it (if it was entered) and removes it.
  ~ScratchFolder();

  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return folder_; }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Writes the file `name` (its folders made as needed).
  void Put(const std::string& name, std::string_view bytes) const;
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // The file's bytes, or nothing when there is no such file.
  std::optional<std::string> Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names in the folder, sorted, one level deep.
  std::vector<std::string> Listing() const;
  // Empties the folder.
  void Clear() const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path entered_from_;  // empty when not entered
};

}  // namespace psion::testing
