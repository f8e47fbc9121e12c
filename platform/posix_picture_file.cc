// inkroad's files on a POSIX system: read(2) into memory; a PIC written
// by open(2) O_EXCL beside its name, then rename(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/picture_file.h"
#include "platform/posix_slots.h"

namespace psion {
namespace {

std::atomic<unsigned> g_next_temporary{0};

std::string ErrnoText(int error) { return std::strerror(error); }

// Reads all of `fd`, whose size was `size` when it was opened.
bool ReadAll(int fd, off_t size, std::vector<uint8_t>& bytes, int& error) {
  bytes.resize(static_cast<size_t>(size));
  size_t got = 0;
  for (;;) {
    // There must be room before each read, since a read of zero bytes returns 0 and would pass for
    // the end of the file. A 100-byte file fills its buffer, grows it to 65636, reads 0 and is
    // trimmed back to 100.
    if (got == bytes.size()) bytes.resize(bytes.size() + 65536);  // a file that grew
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return true;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

// Keeps the slash, so that a name can be appended directly: "out/a.pic" gives "out/", and "a.pic"
// gives "", the current folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file under the slot's name, written whole; false with `error` set
// when it could not be made, written or closed (it is then removed).
bool WriteTemporary(TemporarySlot& slot, std::span<const uint8_t> bytes, int& error) {
  // Stored before the file can exist; the slot goes back to kFree only after a failed open, an
  // unlink or a rename.
  slot.state.store(kCreating);
  const int fd = open(slot.path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // Nothing is unlinked here: with O_EXCL a failed open made no file, and one already under that
  // name is not ours.
  if (fd < 0) {
    error = errno;
    slot.state.store(kFree);
    return false;
  }
  slot.state.store(kWritten);
  const bool written = WriteAll(fd, bytes, error);
  // The descriptor is closed even after a failed write, but then the write's error is the one
  // kept. A close can itself report a write that failed late, so it counts as a failure too.
  if (close(fd) != 0 && written) {
    error = errno;
  } else if (written) {
    return true;
  }
  unlink(slot.path);
  slot.state.store(kFree);
  return false;
}

}  // namespace

FileBytes ReadWholeFile(const std::string& path) {
  FileBytes file;
  // O_NONBLOCK keeps the open of a FIFO without a writer from hanging before the S_ISREG test can
  // refuse it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    file.fault = errno == ENOENT ? "no such file" : "cannot be read: " + ErrnoText(errno);
    return file;
  }
  struct stat info = {};
  int error = 0;
  if (fstat(fd, &info) != 0) {
    file.fault = "cannot be read: " + ErrnoText(errno);
  } else if (S_ISDIR(info.st_mode)) {
    file.fault = "a folder, not a picture";
  } else if (!S_ISREG(info.st_mode)) {
    file.fault = "not a regular file";
  } else if (!ReadAll(fd, info.st_size, file.bytes, error)) {
    file.fault = "cannot be read: " + ErrnoText(error);
  } else {
    file.ok = true;
  }
  close(fd);
  return file;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first = {};
  struct stat second = {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// stat follows symbolic links, so a link and its target share one identity. A missing file gives
// "", which must not be taken for a match between two missing files.
std::string FileIdentity(const std::string& path) {
  struct stat info = {};
  if (stat(path.c_str(), &info) != 0) return "";
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// Calls that run at the same time need different slot numbers, since each one overwrites the
// slot's path and state.
Placed PlaceFile(const std::string& path, std::span<const uint8_t> bytes, int slot_number) {
  struct stat info = {};
  if (stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return {PlaceFault::kFolderInTheWay, ""};
    // rename needs write permission on the folder, not on the file, so without this test a
    // read-only file would be replaced.
    if (access(path.c_str(), W_OK) != 0) return {PlaceFault::kReadOnly, ""};
  }
  TemporarySlot& slot = SlotOf(slot_number);
  // The temporary lies in the target's folder because rename cannot cross file systems. For
  // "out/a.pic" in process 42 the first name is "out/.inkroad-42-0"; the counter keeps later ones
  // apart.
  const std::string name = FolderOf(path) + ".inkroad-" + std::to_string(getpid()) + "-" +
                           std::to_string(g_next_temporary++);
  if (name.size() >= sizeof slot.path) return {PlaceFault::kCannotWrite, ErrnoText(ENAMETOOLONG)};
  std::memcpy(slot.path, name.c_str(), name.size() + 1);
  int error = 0;
  if (!WriteTemporary(slot, bytes, error)) return {PlaceFault::kCannotWrite, ErrnoText(error)};
  slot.state.store(kRenaming);
  const bool renamed = rename(slot.path, path.c_str()) == 0;
  // Saved before unlink can overwrite errno.
  error = errno;
  if (!renamed) unlink(slot.path);
  slot.state.store(kFree);
  if (!renamed) return {PlaceFault::kCannotWrite, ErrnoText(error)};
  return {};
}

}  // namespace psion
