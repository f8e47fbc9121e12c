// Whole runs of both tools in this process against what a POSIX file system
// holds besides regular files: FIFOs, sockets, devices and folders.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "inkpack/converter.h"
#include "inkpack/help_text.h"
#include "naming/names.h"
#include "tests/run_folder.h"
#include "tonesift/slicer.h"

namespace psion {
namespace {

namespace fs = std::filesystem;

const std::string kFinish = Lines({" >>> Press any key to finish."});

// A socket bound to `name`; it stays in the folder after the descriptor is
// closed.
bool MakeSocket(const std::string& name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

class PosixFilesTest : public RunFolderTest {};

TEST_F(PosixFilesTest, OnlyARegularFileIsAnInput) {
  struct Case {
    std::string name;
    std::function<bool()> make;
  };
  const Case cases[] = {
      {"pipe.raw", [] { return mkfifo("pipe.raw", 0666) == 0; }},
      {"socket.raw", [] { return MakeSocket("socket.raw"); }},
      {"null.raw", [] { return symlink("/dev/null", "null.raw") == 0; }},
      {"zero.raw", [] { return symlink("/dev/zero", "zero.raw") == 0; }},
      {"folder.raw", [] { return mkdir("folder.raw", 0777) == 0; }},
  };
  std::string help;
  for (const std::string_view line : kInkpackHelp) help += Lines({"     " + std::string(line)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    ASSERT_TRUE(c.make());
    const std::string shown = UpperCase(c.name);
    // Replies enough for a run that went on regardless.
    const std::deque<std::string> replies = {"1\r", "2\r", "100\r", "200\r", "k"};
    const Ran packed = RunOn(RunConverter, c.name, replies);
    EXPECT_TRUE(packed.status.is_finished());
    EXPECT_EQ(packed.screen,
              Lines({"", " --- Inkpack", " ### File " + c.name + " not found."}) + help + kFinish);
    const Ran sliced = RunOn(RunSlicer, c.name, replies);
    EXPECT_TRUE(sliced.status.is_finished());
    EXPECT_EQ(sliced.screen, Lines({"", " --- Tonesift", " --- Input file is:  " + shown,
                                    " ### File " + shown + " not found."}) +
                                 kFinish);
    EXPECT_EQ(Listing(), std::vector<std::string>{c.name});  // no output was created
  }
}

TEST_F(PosixFilesTest, RefusalLeavesAnOutputThatIsNoRegularFile) {
  struct Case {
    std::string name;
    std::function<bool()> make;
  };
  const Case cases[] = {
      {"link to /dev/null", [] { return symlink("/dev/null", "SCAN.PIC") == 0; }},
      {"FIFO", [] { return mkfifo("SCAN.PIC", 0666) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Put("scan.raw", std::string(21, '\0'));
    ASSERT_TRUE(c.make());
    // Someone reads the FIFO, so that the converter can open it.
    const int reader = open("SCAN.PIC", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Ran ran = RunOn(RunConverter, "scan.raw", {"1\r", "2\r", "k"});
    char byte = 0;
    EXPECT_LE(read(reader, &byte, 1), 0);  // nothing was written
    close(reader);
    EXPECT_TRUE(ran.status.is_finished()) << ran.screen;
    EXPECT_NE(ran.screen.find(Lines({" ### INKPACK: wrong file size: ",
                                     "     FileSize = 21, rows * columns * maps = 2 * 10 * 1 = 20.",
                                     " >>> Press any key to finish."})),
              std::string::npos)
        << ran.screen;
  }
}

TEST_F(PosixFilesTest, InputIsOpenedForReadingOnly) {
  // Opening for writing would, on an overlay file system, copy the whole
  // input up into the writable layer; the kernel tells which way it was
  // opened when it is closed.
  Put("photo.raw", std::string(20, '\0'));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, "photo.raw", IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0);
  EXPECT_TRUE(RunOn(RunConverter, "photo.raw", {"1\r", "2\r", "k"}).status.is_finished());
  EXPECT_TRUE(RunOn(RunSlicer, "photo.raw", {"100\r", "200\r", "k"}).status.is_finished());
  alignas(inotify_event) char events[4096];
  const ssize_t size = read(watch, events, sizeof events);
  close(watch);
  int read_only = 0;
  int for_writing = 0;
  for (ssize_t at = 0; at < size;) {
    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
    read_only += (event->mask & IN_CLOSE_NOWRITE) != 0;
    for_writing += (event->mask & IN_CLOSE_WRITE) != 0;
    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
  }
  EXPECT_GT(read_only, 0);  // the kernel merges the same event twice in a row
  EXPECT_EQ(for_writing, 0);
}

}  // namespace
}  // namespace psion
