// Faults from outside: full and read-only devices, folders that cannot be
// written, breaks and signals. Each run must end as promised: the exit
// status and error-stop line, what the files hold, the input untouched and
// the terminal back in its own mode.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "tests/support/prompts.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

using Steps = std::vector<std::pair<std::string, std::string>>;

// Fixture for runs that meet a fault. A test takes a snapshot of the input, starts a tool on a
// pseudo-terminal, answers its prompts through Run, and then compares the exit status, the last
// screen lines and the input file.
class Faults : public ToolTest {
 protected:
  // The modification time is kept along with the bytes, so that rewriting the input with the same
  // content is noticed too.
  struct Snapshot {
    std::string bytes;
    timespec modified = {};
  };

  Snapshot Take(const std::string& name) const {
    // Zeroed first, so the time is defined even when stat fails.
    struct stat info = {};
    stat(Path(name).c_str(), &info);
    return {Get(name), info.st_mtim};
  }

  void ExpectUnchanged(const std::string& name, const Snapshot& before) const {
    const Snapshot after = Take(name);
    EXPECT_EQ(after.bytes, before.bytes) << name << " was changed";
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
  }

  // Answers `steps`, then waits for the end; returns the exit status.
  int Run(PtySession& session, const Steps& steps) {
    // A missing prompt is reported but does not leave the function: the session is still finished
    // and its exit status returned, so the caller can compare that as well.
    for (const auto& [prompt, reply] : steps) {
      if (!session.Expect(prompt)) {
        ADD_FAILURE() << "no prompt " << prompt << " on the screen:\n" << session.screen();
        break;
      }
      session.Type(reply);
    }
    // The terminal mode is looked at after the tool has ended, since it is the state left behind
    // that counts.
    const int status = session.Finish();
    EXPECT_TRUE(session.ModeRestored());
    return status;
  }

  // A copy of `program` that an unprivileged user can run.
  std::string Reachable(const std::string& program) {
    fs::create_directories(Path("bin"));
    std::string copy = Path("bin/" + fs::path(program).filename().string());
    // A copy already there is kept, so several cases can use the same folder.
    if (!fs::exists(copy)) fs::copy_file(program, copy);
    return copy;
  }
};

// Expects the screen to end with the line `before`, then the error stop and nothing after it.
// `before` goes into the pattern as it is, so a dot in it matches any character, and text with
// other special characters would need escaping.
void ExpectErrorStop(const std::string& screen, const std::string& before, int number) {
  char expected[32];
  std::snprintf(expected, sizeof expected, "Runtime error %03d at ", number);
  EXPECT_TRUE(std::regex_search(
      screen, std::regex(before + "\r\n" + expected + "[0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$")))
      << screen;
}

// In a mount namespace of the child's own: a tmpfs at `folder`, of `size`
// bytes, and read-only when asked (after `fill` has put what it needs there).
std::function<bool()> PrivateTmpfs(const std::string& folder, const std::string& size,
                                   bool read_only, const std::function<bool()>& fill = {}) {
  // Captures by value, because the function runs later, in the child, when the arguments may be
  // gone. It returns false at the first step that fails; the tests see that as kCannotPrepare and
  // skip.
  return [=] {
    if (unshare(CLONE_NEWNS) != 0) return false;
    // Makes the whole mount tree private first. Mounts could otherwise spread from the new
    // namespace to the one the test itself runs in.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) return false;
    // Has to come before the remount below, after which nothing can be created in the folder.
    if (fill && !fill()) return false;
    return !read_only ||
           mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  };
}

TEST_F(Faults, OutputOnAFullDeviceIsDiskFull) {
  Put("scan.raw", std::string(20, '\0'));
  fs::create_symlink("/dev/full", Path("SCAN.PIC"));
  const Snapshot input = Take("scan.raw");
  auto session = Start(kInkpack, {"scan.raw"});
  EXPECT_EQ(Run(*session, {{kBitmaps, "1\r"}, {"file: ", "2\r"}}), 101);
  // The bitmap's descriptor is the first write that meets the device.
  ExpectErrorStop(session->screen(), "     each bitmap is 4 bytes long.", 101);
  ExpectUnchanged("scan.raw", input);
}

TEST_F(Faults, PlaneOnAFullDeviceIsDiskFullAndTheOtherPlaneIsKept) {
  // With thresholds 50 and 150, the value 100 lies between them and becomes 0 in PHOTO.GRY, while
  // 0 and 200 lie outside and become 1.
  Put("photo.raw", Bytes({0, 100, 200}));
  fs::create_symlink("/dev/full", Path("PHOTO.BLK"));
  const Snapshot input = Take("photo.raw");
  auto session = Start(kTonesift, {"photo.raw"});
  EXPECT_EQ(Run(*session, {{kLower, "50\r"}, {"255):  ", "150\r"}}), 101);
  ExpectErrorStop(session->screen(), " --- There are 3 bytes in the file", 101);
  // The grey plane must be complete even though its sibling failed.
  EXPECT_EQ(Get("PHOTO.GRY"), Bytes({1, 0, 1}));
  ExpectUnchanged("photo.raw", input);
}

TEST_F(Faults, PicOnAFullFileSystemIsDiskFull) {
  // One bitmap of 1000 rows x 480 columns packs to 60000 bytes, written at
  // the end; the PIC's file system holds 16 KiB. The input lies outside it.
  Put("scan.raw", std::string(480000, '\0'));
  fs::create_directory(Path("full"));
  const Snapshot input = Take("scan.raw");
  const std::string target = Path("scan.raw");
  const std::string link = Path("full/scan.raw");
  SessionOptions options;
  options.prepare = PrivateTmpfs(Path("full"), "16k", false,
                                 [=] { return symlink(target.c_str(), link.c_str()) == 0; });
  auto session = Start(kInkpack, {"full/scan.raw"}, options);
  const int status = Run(*session, {{kBitmaps, "1\r"}, {"file: ", "1000\r"}});
  if (status == kCannotPrepare) GTEST_SKIP() << "no private tmpfs here";
  EXPECT_EQ(status, 101);
  ExpectErrorStop(session->screen(), " --- Header written.", 101);
  // The PIC lies in the child's own mount namespace, out of the test's
  // sight: what a cut PIC holds is shown by the file-size limit below.
  ExpectUnchanged("scan.raw", input);
}

// The address space that process `pid` has mapped, in KiB, or -1.
long MappedKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // "VmSize:" is seven characters long; stol skips the blanks after it and stops at the unit.
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
  }
  return -1;
}

std::function<bool()> Limit(int resource, rlim_t bytes) {
  return [=] {
    // Sets the hard limit along with the soft one, so an unprivileged child cannot raise it again.
    const rlimit limit = {bytes, bytes};
    return setrlimit(resource, &limit) == 0;
  };
}

TEST_F(Faults, FileSizeLimitIsDiskFull) {
  struct Case {
    std::string program;
    std::string argument;
    size_t input_size;
    Steps steps;
    rlim_t limit;
    std::string before;  // the line before the error stop
    std::string output;  // the file that took bytes up to the limit
  };
  const Case cases[] = {
      {kTonesift,
       "photo.raw",
       4000,
       {{kLower, "50\r"}, {"255):  ", "150\r"}},
       1000,
       " --- There are 4000 bytes in the file",
       "PHOTO.BLK"},
      // The header and the descriptor (20 bytes) fit; the data does not.
      {kInkpack,
       "scan.raw",
       20,
       {{kBitmaps, "1\r"}, {"file: ", "2\r"}},
       22,
       " --- Header written.",
       "SCAN.PIC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Put(c.argument, std::string(c.input_size, '\x80'));
    const Snapshot input = Take(c.argument);
    SessionOptions options;
    options.prepare = Limit(RLIMIT_FSIZE, c.limit);
    auto session = Start(c.program, {c.argument}, options);
    EXPECT_EQ(Run(*session, c.steps), 101);
    ExpectErrorStop(session->screen(), c.before, 101);
    EXPECT_EQ(Get(c.output).size(), c.limit);
    ExpectUnchanged(c.argument, input);
  }
}

TEST_F(Faults, FailedAllocationIsAnErrorStop) {
  Put("photo.raw", std::string(4000, '\x80'));
  const Snapshot input = Take("photo.raw");
  // The slicer takes its slicing buffers after the thresholds: an address
  // space of what it has mapped at its first prompt, and a little, holds
  // everything before them.
  long mapped_kib = -1;
  {
    // A first run is used only to measure the address space at the first prompt. Its block ends
    // the session before the limited run starts.
    auto probe = Start(kTonesift, {"photo.raw"});
    ASSERT_TRUE(probe->Expect(kLower));
    mapped_kib = MappedKib(probe->pid());
  }
  ASSERT_GT(mapped_kib, 0);
  // The figure is in KiB, so 1 << 20 of them is 1 GiB.
  if (mapped_kib > (1L << 20))
    GTEST_SKIP() << "a sanitizer's shadow memory fills the address space";
  SessionOptions options;
  // Leaves 128 KiB above the measured size, converted from KiB to bytes for the limit. More room
  // could let the slicing buffers fit, and less could stop the tool before its first prompt.
  options.prepare = Limit(RLIMIT_AS, static_cast<rlim_t>(mapped_kib + 128) * 1024);
  auto session = Start(kTonesift, {"photo.raw"}, options);
  EXPECT_EQ(Run(*session, {{kLower, "50\r"}, {"255):  ", "150\r"}}), 162);
  ExpectErrorStop(session->screen(), " --- There are 4000 bytes in the file", 162);
  ExpectUnchanged("photo.raw", input);
}

TEST_F(Faults, ReadOnlyFileSystemIsWriteProtected) {
  struct Case {
    std::string name;
    std::string argument;
    std::string before;  // the line before the error stop
  };
  const Case cases[] = {
      {"output", "rofs/scan.raw", " --- Input file is:  ROFS/SCAN.RAW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ / "rofs");
    fs::create_directory(Path("rofs"));
    Put("scan.raw", std::string(20, '\0'));
    const Snapshot input = Take("scan.raw");
    const std::string target = Path("scan.raw");
    const std::string link = Path("rofs/scan.raw");
    SessionOptions options;
    options.prepare = PrivateTmpfs(Path("rofs"), "64k", true,
                                   [=] { return symlink(target.c_str(), link.c_str()) == 0; });
    auto session = Start(kInkpack, {c.argument}, options);
    const int status = Run(*session, {});
    if (status == kCannotPrepare) GTEST_SKIP() << "no private read-only tmpfs here";
    EXPECT_EQ(status, 150);
    ExpectErrorStop(session->screen(), c.before, 150);
    ExpectUnchanged("scan.raw", input);
  }
}

TEST_F(Faults, FolderThatCannotBeWrittenIsAccessDenied) {
  struct Case {
    std::string program;
    std::string before;
  };
  const Case cases[] = {{kInkpack, " --- Input file is:  LOCKED/SCAN.RAW"},
                        {kTonesift, " --- Input file is:  LOCKED/SCAN.RAW"}};
  Put("locked/scan.raw", std::string(20, '\0'));
  // The input itself stays readable and writable for everyone, which leaves the folder's missing
  // write permission as the cause of the refusal.
  chmod(Path("locked/scan.raw").c_str(), 0666);
  chmod(Path("locked").c_str(), 0555);
  const Snapshot input = Take("locked/scan.raw");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    SessionOptions options;
    // Root is not held back by permission bits, so the tool has to run as another user.
    options.drop_root = true;
    auto session = Start(Reachable(c.program), {"locked/scan.raw"}, options);
    EXPECT_EQ(Run(*session, {}), 5);
    ExpectErrorStop(session->screen(), c.before, 5);
  }
  ExpectUnchanged("locked/scan.raw", input);
  // No output or scratch file may be left in the test folder.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"bin", "locked"}));
  // Gives the owner write permission back, without which the folder's content could not be removed
  // by an ordinary user.
  chmod(Path("locked").c_str(), 0755);
}

TEST_F(Faults, EndOfScriptAtAReplyReadsPastEnd) {
  Put("photo.raw", "x");
  // The script answers the lower threshold and ends there. No echo follows the second prompt, so
  // the error stop stands on the same line as it.
  const PlainRun run = RunWithoutTerminal(kTonesift, {"photo.raw"}, folder_.string(), "85\n");
  EXPECT_EQ(run.status, 100);
  EXPECT_TRUE(std::regex_search(run.output, std::regex("< 255\\):  Runtime error 100 at ")))
      << run.output;
}

TEST_F(Faults, ClosedStandardDescriptorsStandForNothing) {
  struct Case {
    std::string name;
    std::vector<int> closed;
    std::string input;
    int status;
    std::string output;  // a pattern
    size_t pic_size;     // SCAN.PIC's
  };
  // A newly opened file gets the lowest free descriptor. With 1 closed, SCAN.PIC could become
  // standard output and take the screen text. Its 24 bytes are 20 of header and descriptor and 2
  // rows of 10 columns, packed into 2 bytes each.
  const Case cases[] = {
      {"input", {0}, "", 100, "input: Runtime error 100 at [0-9A-F:]{9}\\.\r\n$", 0},
      {"output", {1}, "1\n2\n", 0, "^$", 24},
      {"all three", {0, 1, 2}, "", 100, "^$", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("scan.raw", std::string(20, '\0'));
    const Snapshot input = Take("scan.raw");
    const PlainRun run =
        RunWithoutTerminal(kInkpack, {"scan.raw"}, folder_.string(), c.input, c.closed);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(std::regex_search(run.output, std::regex(c.output))) << run.output;
    // No file of the run took a closed descriptor's place.
    EXPECT_EQ(Get("SCAN.PIC").size(), c.pic_size);
    ExpectUnchanged("scan.raw", input);
  }
}

TEST_F(Faults, BreakAtEveryWait) {
  struct Case {
    std::string name;
    std::string program;
    Steps steps;  // the dialogue up to the wait that is broken
  };
  const Case cases[] = {
      {"bitmap count", kInkpack, {{kBitmaps, ""}}},
      {"size question", kInkpack, {{kBitmaps, "2\r"}, {"[Y/N]:  ", ""}}},
      {"rows of all", kInkpack, {{kBitmaps, "2\r"}, {"[Y/N]:  ", "n"}, {"files: ", "1"}}},
      {"rows of one", kInkpack, {{kBitmaps, "2\r"}, {"[Y/N]:  ", "y"}, {"no. 1: ", ""}}},
      {"columns of one",
       kInkpack,
       {{kBitmaps, "2\r"}, {"[Y/N]:  ", "y"}, {"no. 1: ", "1\r"}, {"no. 1: ", ""}}},
      {"closing prompt", kInkpack, {{kBitmaps, "1\r"}, {"file: ", "2\r"}, {"finish.\r\n", ""}}},
      {"lower threshold", kTonesift, {{kLower, "7"}}},
      {"upper threshold", kTonesift, {{kLower, "7\r"}, {"255):  ", ""}}},
      {"slicer's closing prompt",
       kTonesift,
       {{kLower, "7\r"}, {"255):  ", "9\r"}, {"finish.\r\n", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("scan.raw", std::string(20, '\0'));
    const Snapshot input = Take("scan.raw");
    auto session = Start(c.program, {"scan.raw"});
    Steps steps = c.steps;
    // Added to the last reply, so the break comes after whatever part of the answer is already
    // typed, as with the "7" of the lower threshold.
    steps.back().second += "\x1c";  // the terminal's quit key
    EXPECT_EQ(Run(*session, steps), 255);
    const std::string& screen = session->screen();
    EXPECT_EQ(screen.substr(screen.size() - 4), "^C\r\n");
    EXPECT_EQ(screen.find("Runtime error"), std::string::npos);
    // Keys still waiting must be dropped, or they would go to whatever reads the terminal next.
    EXPECT_EQ(session->UnreadKeys(), 0);
    ExpectUnchanged("scan.raw", input);
  }
}

TEST_F(Faults, BreakInsideAWaitingOpenOrWrite) {
  struct Case {
    std::string name;
    bool reader;         // a reader holds the plane's FIFO open, reading nothing
    std::string before;  // the last text before the tool waits
  };
  const Case cases[] = {
      {"open waits for a reader", false, " --- Input file is:  PHOTO.RAW\r\n"},
      {"write waits for the reader", true, " bytes in the file\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty folder, because mkfifo fails when the FIFO of the case before is still
    // there.
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    // 1 MiB is more than a pipe holds by default, so with a reader that takes nothing the write
    // has to wait.
    Put("photo.raw", std::string(size_t{1} << 20, '\x80'));
    ASSERT_EQ(mkfifo(Path("PHOTO.BLK").c_str(), 0666), 0);
    // O_NONBLOCK lets this open return although no writer exists yet. Without a reader, the tool's
    // own open for writing waits instead, and that happens before its first prompt.
    const int reader = c.reader ? open(Path("PHOTO.BLK").c_str(), O_RDONLY | O_NONBLOCK) : -1;
    const Snapshot input = Take("photo.raw");
    auto session = Start(kTonesift, {"photo.raw"});
    if (c.reader) {
      ASSERT_TRUE(session->Expect(kLower));
      session->Type("50\r150\r");
    }
    ASSERT_TRUE(session->Expect(c.before));
    // The tool shows nothing when it begins to wait, so the test gives it time to get there.
    usleep(200 * 1000);  // into the wait
    session->Type("\x1c");
    EXPECT_EQ(session->Finish(10000), 255);
    const std::string& screen = session->screen();
    // The first "^C" found must be the one four characters before the end, which also rules out a
    // second one.
    EXPECT_EQ(screen.find("^C"), screen.size() - 4) << screen;  // once, at the end
    EXPECT_EQ(screen.find("Runtime error"), std::string::npos);
    EXPECT_TRUE(session->ModeRestored());
    ExpectUnchanged("photo.raw", input);
    // Closed after the tool has ended: with no reader left, a waiting write would fail with a
    // broken pipe instead of being broken off.
    if (reader >= 0) close(reader);
  }
}

TEST_F(Faults, TerminationSignalsEndTheSlicerToo) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    Put("photo.raw", "x");
    auto session = Start(kTonesift, {"photo.raw"});
    ASSERT_TRUE(session->Expect(kLower));
    session->Signal(signal_number);
    // 143 for SIGTERM and 129 for SIGHUP.
    EXPECT_EQ(session->Finish(), 128 + signal_number);
    EXPECT_TRUE(session->ModeRestored());
  }
}

// Only the faults build's tools take a fault plan; these are built as a
// release is, without it.
TEST_F(Faults, FaultPlanIsNotTakenOutsideItsBuild) {
  Put("scan.raw", std::string(20, '\0'));
  SessionOptions options;
  // The plan asks for an error at the first call and for a trace file. A normal end with status 0
  // and no trace shows that neither variable was acted on.
  options.environment = {"PSION_FAULT=call=1,errno=EIO", "PSION_FAULT_TRACE=" + Path("trace")};
  auto session = Start(kInkpack, {"scan.raw"}, options);
  EXPECT_EQ(Run(*session, {{kBitmaps, "1\r"}, {"file: ", "2\r"}, {"finish.\r\n", "k"}}), 0);
  EXPECT_FALSE(Exists("trace"));
}

}  // namespace
}  // namespace psion::testing
