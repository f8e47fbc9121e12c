// inkpeek.exe, the Windows build, under wine beside the Linux build's
// inkpeek: the same listings and messages byte for byte, the same pictures
// pixel for pixel, names in any language, the refusals, and --show's half
// blocks read back cell by cell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "format/unpack_row.h"
#include "tests/inkpeek/drawing_reader.h"
#include "tests/inkpeek/png_reader.h"
#include "tests/support/golden_pics.h"
#include "tests/support/pic_fixture.h"
#include "tests/support/pty_session.h"
#include "tests/support/scratch_folder.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `argv` in `folder`, standard output and error each into a file of
// `spool`, standard input from the null device. Standard output goes to
// `out_to` instead where it is given, and is closed where that is empty.
Ran RunIn(const fs::path& folder, const fs::path& spool, const std::vector<std::string>& argv,
          const std::optional<std::string>& out_to = std::nullopt) {
  const std::string out = out_to.value_or((spool / "out").string());
  const std::string err = (spool / "err").string();
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int o = out.empty() ? open("/dev/null", O_WRONLY)
                              : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    if (out_to && out_to->empty()) close(1);
    setenv("WINEPREFIX", WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Ran ran;
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!out_to) ran.out = ReadWhole(out);
  ran.err = ReadWhole(err);
  return ran;
}

bool Band(int x, int) { return x % 7 < 3; }
bool Diagonal(int x, int y) { return (x + 2 * y) % 5 == 0; }
bool Rows(int, int y) { return y % 3 == 1; }

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class WineInkpeek : public ::testing::Test {
 protected:
  // The Windows and the Linux build on the same arguments, each in a
  // folder of its own that holds `files`.
  void RunBoth(const std::vector<std::string>& arguments) {
    windows_ = RunIn(Side("windows"), spool_, Argv(true, arguments));
    linux_ = RunIn(Side("linux"), spool_, Argv(false, arguments));
  }
  void PutBoth(const std::string& name, const std::vector<uint8_t>& bytes) {
    for (const char* side : {"windows", "linux"}) {
      fs::create_directories((Side(side) / name).parent_path());
      std::ofstream(Side(side) / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
  }
  fs::path Side(const std::string& side) const { return scratch_.path() / side; }
  std::vector<std::string> Argv(bool windows, const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv =
        windows ? std::vector<std::string>{WINE_PATH, INKPEEK_EXE} : std::vector{kInkpeek};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }
  void ExpectAlike() const {
    EXPECT_EQ(windows_.status, linux_.status);
    EXPECT_EQ(windows_.out, linux_.out);
    EXPECT_EQ(windows_.err, linux_.err);
  }
  std::vector<std::string> Listing(const std::string& side) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Side(side))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::string kInkpeek = INKPEEK_PATH;
  ScratchFolder scratch_{{.prefix = "wine_inkpeek"}};
  ScratchFolder spool_folder_{{.prefix = "wine_inkpeek_spool"}};
  fs::path spool_ = spool_folder_.path();
  Ran windows_;
  Ran linux_;
};

// The fixtures of the listing's faults and notes, one run over them all.
TEST_F(WineInkpeek, ListsAndChecksAsOnLinux) {
  const FixtureBitmap a = MakeBitmap(17, 4, Band);
  const FixtureBitmap b = MakeBitmap(17, 4, Diagonal);
  std::vector<uint8_t> crc = BuildPic({a, b});
  crc[40] ^= 0x10;
  std::vector<uint8_t> cut = BuildPic({a, b});
  cut.resize(cut.size() - 3);
  std::vector<uint8_t> size = BuildPic({a});
  Put16(size, FieldAt(0, 6), 999);
  std::vector<uint8_t> shared = BuildPic({a, a});
  Put32(shared, FieldAt(1, 8), 12);  // bitmap 2's data is bitmap 1's
  std::vector<uint8_t> beyond = BuildPic({a});
  beyond.insert(beyond.end(), 6, 0);
  std::vector<uint8_t> version = BuildPic({a});
  version[4] = 'x';
  const std::vector<uint8_t> icon =
      BuildPic({MakeBitmap(24, 24, Band), MakeBitmap(9, 3, Rows), MakeBitmap(9, 3, Band)});
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"two.pic", BuildPic({a, b})},
      {"golden.pic", {kOneBitmapPic.begin(), kOneBitmapPic.end()}},
      {"crc.pic", crc},
      {"cut.pic", cut},
      {"header.pic", {'P', 'I', 'C', 0xDC, '0'}},
      {"size.pic", size},
      {"shared.pic", shared},
      {"beyond.pic", beyond},
      {"version.pic", version},
      {"icon.pic", icon},
      {"none.pic", Bytes("no PIC at all")},
  };
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) {
    PutBoth(name, bytes);
    names.push_back(name);
  }
  fs::create_directories(Side("windows") / "folder.pic");
  fs::create_directories(Side("linux") / "folder.pic");
  names.push_back("folder.pic");
  for (const char* pairs : {"auto", "none", "all"}) {
    SCOPED_TRACE(pairs);
    std::vector<std::string> arguments = {"--pairs", pairs};
    arguments.insert(arguments.end(), names.begin(), names.end());
    RunBoth(arguments);
    ExpectAlike();
    EXPECT_EQ(windows_.status, 2);
    EXPECT_NE(windows_.out.find("crc.pic: 2 bitmaps, "), std::string::npos) << windows_.out;
    EXPECT_NE(windows_.err.find("inkpeek: folder.pic: is a folder\n"), std::string::npos);
  }
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"}, {"-V"}, {"-w", "0", "x.pic"}}) {
    RunBoth(arguments);
    ExpectAlike();
  }
  // The system's words for a missing file are its own.
  RunBoth({"missing.pic"});
  EXPECT_EQ(windows_.status, 2);
  EXPECT_EQ(windows_.err.rfind("inkpeek: missing.pic: ", 0), 0u) << windows_.err;
}

// Every output kind: the same lines, netpbm files byte for byte and PNG
// files pixel for pixel, through libpng on both.
TEST_F(WineInkpeek, WritesThePicturesAsOnLinux) {
  const FixtureBitmap a = MakeBitmap(213, 7, Diagonal);
  const FixtureBitmap b = MakeBitmap(213, 7, Band);
  const FixtureBitmap c = MakeBitmap(9, 5, Rows);
  PutBoth("x.pic", BuildPic({a, b, c, c}));
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {{"x.pic", "x.png"}, {"x-1.png", "x-2.png"}},
      {{"-p", "none", "x.pic", "y.png"}, {"y-1.png", "y-2.png", "y-3.png", "y-4.png"}},
      {{"-p", "none", "x.pic", "x.pbm"}, {"x-1.pbm", "x-2.pbm", "x-3.pbm", "x-4.pbm"}},
      {{"x.pic", "x.pgm"}, {"x-1.pgm", "x-2.pgm"}},
      {{"x.pic", "x.pnm"}, {"x-1.pnm", "x-2.pnm"}},
      {{"x.pic", "-"}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.arguments.back());
    RunBoth(k.arguments);
    ExpectAlike();
    EXPECT_EQ(windows_.status, 0) << windows_.err;
    for (const std::string& name : k.written) {
      SCOPED_TRACE(name);
      if (name.ends_with(".png")) {
        const PngPicture ours = ReadPng((Side("windows") / name).string());
        const PngPicture theirs = ReadPng((Side("linux") / name).string());
        ASSERT_TRUE(ours.ok);
        ASSERT_TRUE(theirs.ok);
        EXPECT_EQ(ours.width, theirs.width);
        EXPECT_EQ(ours.height, theirs.height);
        EXPECT_EQ(ours.bit_depth, theirs.bit_depth);
        EXPECT_EQ(ours.color_type, theirs.color_type);
        EXPECT_EQ(ours.gray, theirs.gray);
      } else {
        const std::string ours = ReadWhole(Side("windows") / name);
        EXPECT_FALSE(ours.empty());
        EXPECT_EQ(ours, ReadWhole(Side("linux") / name));
      }
    }
  }
  EXPECT_EQ(Listing("windows"), Listing("linux"));
}

// Names with blanks and letters beyond ASCII reach the file system whole,
// and show in the lines as they were given.
TEST_F(WineInkpeek, NamesWithBlanksAndLetters) {
  const std::string folder = "my pictures \u00E9t\u00E9";               // "été"
  const std::string input = folder + "/\u043A\u043E\u0442 \u732B.pic";  // "кот 猫"
  const std::string output = folder + "/\u00DCber gro\u00DF.png";       // "Über groß"
  PutBoth(input, BuildPic({MakeBitmap(30, 6, Band), MakeBitmap(30, 6, Rows)}));
  RunBoth({input});
  ExpectAlike();
  EXPECT_EQ(windows_.out.rfind(input + ": 2 bitmaps, ", 0), 0u) << windows_.out;
  RunBoth({input, output});
  ExpectAlike();
  EXPECT_EQ(windows_.out, output + ": bitmaps 1 and 2\n");
  const PngPicture ours = ReadPng((Side("windows") / output).string());
  ASSERT_TRUE(ours.ok);
  EXPECT_EQ(ours.gray, ReadPng((Side("linux") / output).string()).gray);
}

// A folder in the way is refused as on Linux; a read-only output is kept
// as Windows keeps it (Linux renames over it); another spelling of the
// input is the input. Nothing is left beside them.
TEST_F(WineInkpeek, Refusals) {
  PutBoth("x.pic", BuildPic({MakeBitmap(9, 3, Band)}));
  fs::create_directories(Side("windows") / "d.png");
  fs::create_directories(Side("linux") / "d.png");
  RunBoth({"x.pic", "d.png"});
  ExpectAlike();
  EXPECT_EQ(windows_.status, 2);
  EXPECT_EQ(windows_.err, "inkpeek: d.png: is a folder\n");

  std::ofstream(Side("windows") / "r.pbm") << "old";
  fs::permissions(Side("windows") / "r.pbm", fs::perms::owner_read);
  const Ran read_only = RunIn(Side("windows"), spool_, Argv(true, {"x.pic", "r.pbm"}));
  EXPECT_EQ(read_only.status, 2);
  EXPECT_EQ(read_only.out, "");
  EXPECT_EQ(read_only.err.rfind("inkpeek: r.pbm: ", 0), 0u) << read_only.err;
  EXPECT_EQ(ReadWhole(Side("windows") / "r.pbm"), "old");

  // A PIC file named as a picture, as in the Linux build's own test.
  fs::copy_file(Side("windows") / "x.pic", Side("windows") / "p.png");
  for (const std::string spelling : {"P.PNG", "p.Png", ".\\p.png", "sub\\..\\p.png"}) {
    const Ran same = RunIn(Side("windows"), spool_, Argv(true, {"p.png", spelling}));
    EXPECT_EQ(same.status, 2);
    EXPECT_EQ(same.err, "inkpeek: " + spelling + ": is the input; nothing written\n");
  }
  EXPECT_EQ(Listing("windows"), (std::vector<std::string>{"d.png", "p.png", "r.pbm", "x.pic"}));
}

// --show to a pipe: the caption, then half blocks at the picture's own
// size, a cell for two rows of a column, each the picture's tones.
TEST_F(WineInkpeek, ShowDrawsHalfBlocks) {
  const FixtureBitmap black = MakeBitmap(23, 7, Diagonal);
  const FixtureBitmap gray = MakeBitmap(23, 7, Band);
  PutBoth("x.pic", BuildPic({black, gray}));
  const Ran ran = RunIn(Side("windows"), spool_, Argv(true, {"--show", "x.pic"}));
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.err, "");
  const std::string caption = "x.pic, picture 1:\n";
  const size_t at = ran.out.find(caption);
  ASSERT_NE(at, std::string::npos) << ran.out;
  const ReadDrawing drawing = ReadDrawingText(ran.out.substr(at + caption.size()));
  ASSERT_EQ(drawing.error, "");
  ASSERT_EQ(drawing.rows.size(), 4u);  // 7 rows, the last half empty
  for (size_t y = 0; y < 7; ++y) {
    ASSERT_EQ(drawing.rows[y / 2].size(), 23u);
    for (size_t x = 0; x < 23; ++x) {
      const size_t i = y * 23 + x;
      const int tone = black.pixels[i] == 0 ? kBlack : gray.pixels[i] == 0 ? kGray : kWhite;
      const DrawnCell& cell = drawing.rows[y / 2][x];
      EXPECT_EQ(cell.symbol, U'\u2580');
      EXPECT_EQ(ShownTone(cell, 0, y % 2 == 0 ? 0 : 7, -1, -1), tone) << x << ", " << y;
    }
  }
  EXPECT_EQ(drawing.rows[3][0].bg, Rgb{});  // the terminal's own background
}

// The screen that wine's console sent to the terminal, as the program
// wrote it: wine's line ends (CR CR LF) as LF, and its own controls (the
// cursor hidden and shown, the line cleared) taken out; colours stay.
std::string AsWritten(const std::string& screen) {
  std::string text;
  for (size_t i = 0; i < screen.size(); ++i) {
    if (screen.compare(i, 3, "\r\r\n") == 0) {
      text += '\n';
      i += 2;
      continue;
    }
    if (screen.compare(i, 2, "\x1b[") == 0) {
      size_t end = i + 2;
      while (end < screen.size() && !(screen[end] >= 0x40 && screen[end] <= 0x7E)) ++end;
      if (end < screen.size() && screen[end] == 'm') text += screen.substr(i, end + 1 - i);
      i = end;
      continue;
    }
    text.push_back(screen[i]);
  }
  return text;
}

// --show in wine's console on a terminal: the console takes the half block
// in UTF-8 and passes the colours on. Wine's console counts an escape
// sequence's bytes as cells and breaks a line longer than its 80 columns
// inside one, where Windows' console draws it: a picture one pixel wide
// keeps each line short of that.
TEST_F(WineInkpeek, ShowInWinesConsole) {
  const FixtureBitmap black = MakeBitmap(1, 4, [](int, int y) { return y == 0 || y == 3; });
  const FixtureBitmap gray = MakeBitmap(1, 4, [](int, int y) { return y == 1; });
  PutBoth("thin.pic", BuildPic({black, gray}));
  SessionOptions options;
  options.folder = Side("windows").string();
  options.environment = {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all"};
  PtySession session(WINE_PATH, {INKPEEK_EXE, "--show", "thin.pic"}, options);
  ASSERT_EQ(session.Finish(30000), 0) << session.screen();
  const std::string written = AsWritten(session.screen());
  const std::string caption = "thin.pic, picture 1:\n";
  const size_t at = written.find(caption);
  ASSERT_NE(at, std::string::npos) << session.screen();
  std::string drawn = written.substr(at + caption.size());
  while (!drawn.empty() && drawn.back() != '\n') drawn.pop_back();  // past the drawing
  const ReadDrawing drawing = ReadDrawingText(drawn);
  ASSERT_EQ(drawing.error, "") << drawn;
  ASSERT_EQ(drawing.rows.size(), 2u) << drawn;
  const int tones[4] = {kBlack, kGray, kWhite, kBlack};
  for (size_t y = 0; y < 4; ++y) {
    ASSERT_EQ(drawing.rows[y / 2].size(), 1u);
    EXPECT_EQ(drawing.rows[y / 2][0].symbol, U'\u2580');
    EXPECT_EQ(ShownTone(drawing.rows[y / 2][0], 0, y % 2 == 0 ? 0 : 7, -1, -1), tones[y]) << y;
  }
}

// A standard output that cannot be written to its close ends the job, as
// on Linux, in the system's words.
TEST_F(WineInkpeek, StandardOutputIsCheckedToItsClose) {
  PutBoth("x.pic", BuildPic({MakeBitmap(9, 3, Band)}));
  struct Case {
    std::vector<std::string> arguments;
    std::string out_to;  // empty: closed
  };
  const Case cases[] = {{{"x.pic"}, ""},
                        {{"x.pic"}, "/dev/full"},
                        {{"--help"}, "/dev/full"},
                        {{"-V"}, "/dev/full"},
                        {{"x.pic", "-"}, "/dev/full"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " > " + c.out_to);
    for (const bool windows : {true, false}) {
      const Ran ran =
          RunIn(Side(windows ? "windows" : "linux"), spool_, Argv(windows, c.arguments), c.out_to);
      EXPECT_EQ(ran.status, 2);
      EXPECT_EQ(ran.err.rfind("inkpeek: standard output: ", 0), 0u) << ran.err;
      EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    }
  }
}

// Ctrl-C while a picture is written, which wine gives the console's
// handlers for SIGINT: the temporary file goes, and no picture is left.
TEST_F(WineInkpeek, BreakWhileWritingLeavesNothing) {
  // Noise, 16 MB of it, so that the writing takes a while.
  const FixtureBitmap noise = MakeBitmap(16000, 8000, [](int x, int y) {
    const uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    return (h >> 13) % 2 == 0;
  });
  PutBoth("big.pic", BuildPic({noise}));
  SessionOptions options;
  options.folder = Side("windows").string();
  options.environment = {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all"};
  PtySession session(WINE_PATH, {INKPEEK_EXE, "big.pic", "big.png"}, options);
  const fs::path temporary = Side("windows") / "big.png.0.tmp";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(temporary) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(fs::exists(temporary)) << session.screen();
  session.Signal(SIGINT);
  const int status = session.Finish(30000);
  EXPECT_EQ(session.screen().find("inkpeek"), std::string::npos) << status << session.screen();
  EXPECT_EQ(Listing("windows"), std::vector<std::string>{"big.pic"}) << session.screen();
}

}  // namespace
}  // namespace psion::testing
