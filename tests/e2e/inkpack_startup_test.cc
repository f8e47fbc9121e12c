// The converter from its command line to the output file's creation, and
// the console conventions seen through a real terminal.
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <regex>

#include "format/pic_layout.h"
#include "tests/support/prompts.h"
#include "tests/support/tool_test.h"

namespace psion::testing {
namespace {

// Compared byte for byte, so the blanks at the line ends and on the seemingly empty lines are part
// of the expected text.
const std::string kHelpScreen = Lines({
    "",
    " --- Inkpack",
    "      ",
    "     converts a binary valued, i. e. black-and-white only, image ",
    "     in the RAW format, i. e. all bytes are image pixels, no ",
    "     header, to an image in the PIC format of the PSION Series 3c.",
    "     In the RAW image, 0 is assumed to be black, every byte > 0 is",
    "     taken to be white. In the PIC format, a set bit is black, a ",
    "     clear bit is white. The input file can contain more than one",
    "     bitmap of varying size. Prior to calling Inkpack, ",
    "     concatenate individual bitmaps with the DOS command:",
    "      ",
    "            copy /b file_1 + file_2 + ...  file_all /v",
    "      ",
    "     FILE_ALL would then be the input file to Inkpack.",
    "      ",
    "     Syntax:      > INKPACK filename",
    "                  and answer all questions which appear on the ",
    "                  screen.",
    "      ",
    "     Calling Inkpack with no command line parameter displays ",
    "     this text.",
    "      ",
    " >>> Press any key to finish.",
});

// The help screen without the title lines.
const std::string kHelpTail = kHelpScreen.substr(Lines({"", " --- Inkpack"}).size());

class InkpackStartup : public ToolTest {};

// The closing prompt notices a key without consuming or echoing it: the screen ends with the
// prompt, and the x is still queued after the exit.
TEST_F(InkpackStartup, WithoutArgumentShowsHelpAndLeavesTheKey) {
  auto session = Start(kInkpack, {});
  ASSERT_TRUE(session->Expect("Press any key to finish.\r\n"));
  session->Type("x");
  EXPECT_EQ(session->Finish(), 0);
  EXPECT_EQ(session->screen(), kHelpScreen);
  EXPECT_EQ(session->UnreadKeys(), 1);  // the key stays for whatever runs next
  EXPECT_TRUE(session->ModeRestored());
}

// True when this process may give keys back to its terminal (TIOCSTI), as
// taking the end-of-file key needs; tried with echo off, and taken again.
bool CanGiveBackKeys() {
  termios mode = {};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return false;
  termios quiet = mode;
  // With echo off, the probe key does not appear on the screen that the test later compares. The
  // flush has to come before the tool starts, or the leftover x would end its closing prompt.
  quiet.c_lflag &= ~ECHO;
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  const char key = 'x';
  const bool given = ioctl(STDIN_FILENO, TIOCSTI, &key) == 0;
  tcflush(STDIN_FILENO, TCIFLUSH);
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
  return given;
}

// Ctrl-D is removed when it is the key that ends the prompt; other keys stay queued.
TEST_F(InkpackStartup, EndOfFileKeyAtTheClosingPromptIsTaken) {
  // Left queued, Ctrl-D would end the shell that reads next.
  struct Case {
    std::string typed;
    int unread;
  };
  // In the second case Ctrl-D is taken and the x behind it remains. In the third the x ends the
  // prompt, so both keys remain, the Ctrl-D included.
  const Case cases[] = {{"\x04", 0}, {"\x04x", 1}, {"x\x04", 2}, {"y", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.typed));
    SessionOptions options;
    options.prepare = CanGiveBackKeys;
    auto session = Start(kInkpack, {}, options);
    // The test is skipped when the prompt fails to appear and the exit status says that the
    // preparation failed. A prompt missing for another reason goes on to the checks below and
    // fails there.
    if (!session->Expect("Press any key to finish.\r\n", 5000) &&
        session->Finish() == kCannotPrepare) {
      GTEST_SKIP() << "keys cannot be given back to a terminal here";
    }
    session->Type(c.typed);
    EXPECT_EQ(session->Finish(), 0);
    EXPECT_EQ(session->screen(), kHelpScreen);
    EXPECT_EQ(session->UnreadKeys(), c.unread);
    EXPECT_TRUE(session->ModeRestored());
  }
}

TEST_F(InkpackStartup, MissingInputIsReportedAsTyped) {
  const std::vector<std::string> names = {"missing.raw", "no/such/dir.raw", "\"scan.raw\""};
  Put("scan.raw", std::string(20, '\0'));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Converse(kInkpack, {name}, {}), 0);
    EXPECT_EQ(screen_,
              Lines({"", " --- Inkpack", " ### File " + name + " not found."}) + kHelpTail);
  }
  // A failed start must not leave an output file behind.
  EXPECT_EQ(Listing(), std::vector<std::string>{"scan.raw"});
}

TEST_F(InkpackStartup, ReadOnlyInputCountsAsMissing) {
  Put("scan.raw", std::string(20, '\0'));
  // The file can still be read, so what makes it count as missing is that it cannot be opened for
  // writing.
  chmod(Path("scan.raw").c_str(), 0444);
  // The build folder may be closed to other users: run a copy from here.
  std::filesystem::create_directory(Path("bin"));
  std::filesystem::copy_file(kInkpack, Path("bin/inkpack"));
  SessionOptions options;
  // Root may write to a file whatever its permission bits say, so under root the input would not
  // count as missing.
  options.drop_root = true;
  auto session = Start(Path("bin/inkpack"), {"scan.raw"}, options);
  ASSERT_TRUE(session->Expect("Press any key to finish.\r\n"));
  session->Type("x");
  EXPECT_EQ(session->Finish(), 0);
  EXPECT_EQ(session->screen(),
            Lines({"", " --- Inkpack", " ### File scan.raw not found."}) + kHelpTail);
  // The bin folder comes from the copy above; what matters is that no SCAN.PIC was created.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"bin", "scan.raw"}));
}

// An input is refused when its extension is already that of the output, in whatever case, or when
// the output name leads back to the input file. Nothing may be written before this is found out.
TEST_F(InkpackStartup, RefusesItsOwnKindAndItself) {
  struct Case {
    std::string typed;
    std::string shown;
  };
  // The last case has an ordinary extension: the names self.raw and SELF.PIC differ, and the link
  // alone makes them one file. The third has a dot in its folder name, which must not be mistaken
  // for the start of the extension.
  const Case cases[] = {{"scan.pic", "SCAN.PIC"},
                        {"SCAN.PIC", "SCAN.PIC"},
                        {"sub.d/scan.Pic", "SUB.D/SCAN.PIC"},
                        {"self.raw", "SELF.RAW"}};
  Put("scan.pic", "x");
  Put("SCAN.PIC", "y");
  Put("sub.d/scan.Pic", "z");
  Put("self.raw", std::string(20, '\0'));
  std::filesystem::create_symlink("self.raw", Path("SELF.PIC"));  // the output would be the input
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Converse(kInkpack, {c.typed}, {}), 0);
    EXPECT_EQ(screen_, Lines({"", " --- Inkpack", " --- Input file is:  " + c.shown,
                              " ### Change extension of input file name!"}) +
                           kHelpTail);
  }
  // Unchanged contents show that the refusal came before an output file was opened over them.
  EXPECT_EQ(Get("scan.pic"), "x");
  EXPECT_EQ(Get("SCAN.PIC"), "y");
  EXPECT_EQ(Get("self.raw"), std::string(20, '\0'));
}

// The output name is the last part of the path, cut at its first dot and given the extension PIC.
// Folders keep their spelling on disk, though the screen shows the whole path in upper case.
TEST_F(InkpackStartup, NamesTheOutputAfterTheInput) {
  struct Case {
    std::string typed;  // from the folder "work"
    std::string shown_in;
    std::string shown_out;
    std::string created;  // from the test's folder
  };
  // The cut at the first dot turns a.b.raw into A.PIC. It also lets a.b.pic through where scan.pic
  // is refused, since what follows its first dot is b.pic. In ../my.pics/a.b.raw the dots of the
  // folders are left alone.
  const Case cases[] = {
      {"scan.raw", "SCAN.RAW", "SCAN.PIC", "work/SCAN.PIC"},
      {"scan", "SCAN", "SCAN.PIC", "work/SCAN.PIC"},
      {"scan.", "SCAN.", "SCAN.PIC", "work/SCAN.PIC"},
      {"a.b.raw", "A.B.RAW", "A.PIC", "work/A.PIC"},
      {"scan.pics", "SCAN.PICS", "SCAN.PIC", "work/SCAN.PIC"},
      {"scan.pi", "SCAN.PI", "SCAN.PIC", "work/SCAN.PIC"},
      {"a.b.pic", "A.B.PIC", "A.PIC", "work/A.PIC"},
      {"pics/scan.raw", "PICS/SCAN.RAW", "PICS/SCAN.PIC", "work/pics/SCAN.PIC"},
      {"./scan.raw", "./SCAN.RAW", "./SCAN.PIC", "work/SCAN.PIC"},
      {"../my.pics/a.b.raw", "../MY.PICS/A.B.RAW", "../MY.PICS/A.PIC", "my.pics/A.PIC"},
  };
  const std::string pixels(20, '\0');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Some cases create the same SCAN.PIC, so an output left by the case before could pass for a
    // new one.
    std::filesystem::remove_all(folder_ / "work");
    std::filesystem::remove_all(folder_ / "my.pics");
    Put("work/" + c.typed, pixels);
    SessionOptions options;
    options.folder = (folder_ / "work").string();
    // The second argument must be ignored: it changes neither the names nor the dialogue.
    auto session = Start(kInkpack, {c.typed, "second-word"}, options);
    ASSERT_TRUE(session->Expect("input: "));
    session->Type("1\r");
    ASSERT_TRUE(session->Expect("file: "));
    session->Type("2\r");
    ASSERT_TRUE(session->Expect("finish.\r\n"));
    session->Type("k");
    EXPECT_EQ(session->Finish(), 0);
    EXPECT_NE(session->screen().find(Lines(
                  {" --- Input file is:  " + c.shown_in, " --- Output file is: " + c.shown_out})),
              std::string::npos)
        << session->screen();
    // 8 header bytes, one descriptor of 12 and 4 data bytes make 24: 20 pixels in 2 rows are 10
    // columns, packed into two bytes per row.
    EXPECT_EQ(Get(c.created).size(), 24u);
    EXPECT_EQ(Get("work/" + c.typed), pixels);
  }
}

// An answer that is no whole number ends the run with status 106 instead of asking again. Both a
// point and a comma as decimal sign are refused.
TEST_F(InkpackStartup, ErrorStopReportsNumberAndSite) {
  struct Case {
    std::string reply;
    int status;
  };
  const Case cases[] = {{"12a\r", 106}, {"1.5\r", 106}, {"1,5\r", 106}};
  Put("scan.raw", std::string(20, '\0'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    auto session = Start(kInkpack, {"scan.raw"});
    ASSERT_TRUE(session->Expect("input: "));
    session->Type(c.reply);
    EXPECT_EQ(session->Finish(), c.status);
    // The address is checked for its form alone, as its digits are not fixed. The break before the
    // message shows that the answer's line was ended first, and the final $ that nothing follows,
    // not even the closing prompt.
    EXPECT_TRUE(std::regex_search(
        session->screen(), std::regex("input: [^\r]*\r\nRuntime error " + std::to_string(c.status) +
                                      " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$")))
        << session->screen();
    EXPECT_TRUE(session->ModeRestored());
    EXPECT_EQ(Get("SCAN.PIC"), "");
  }
}

TEST_F(InkpackStartup, OutputThatCannotBeCreatedIsAnErrorStop) {
  Put("scan.raw", std::string(20, '\0'));
  // A folder of the output's name blocks the creation for root as well, which permission bits
  // would not.
  std::filesystem::create_directory(Path("SCAN.PIC"));
  auto session = Start(kInkpack, {"scan.raw"});
  EXPECT_EQ(session->Finish(), 5);
  // The message directly follows the input line, so the run stopped before naming the output or
  // asking a question. The number is padded to three digits on the screen, while the exit status
  // is plain 5.
  EXPECT_TRUE(std::regex_search(
      session->screen(),
      std::regex("SCAN.RAW\r\nRuntime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$")))
      << session->screen();
  EXPECT_TRUE(session->ModeRestored());
}

// A break, by key or by signal, ends the run with 255 at a number prompt, in the middle of an
// answer and at the closing prompt.
TEST_F(InkpackStartup, BreakEndsTheRunAtAnyWait) {
  Put("scan.raw", std::string(20, '\0'));
  struct Case {
    std::string wait_for;
    std::string keys;  // typed before the break
    bool quit_key;     // Ctrl-\ on the terminal, else SIGINT
  };
  // In the third case Ctrl-C is typed first and must not end the run; it takes the quit key after
  // it to do so.
  const Case cases[] = {
      {"input: ", "", true},
      {"input: ", "1", false},
      {"file: ", "\x03", true},
      {"finish.\r\n", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait_for);
    auto session = Start(kInkpack, {"scan.raw"});
    ASSERT_TRUE(session->Expect("input: "));
    // The run is led to the wanted prompt by answering those before it: 1 bitmap, then 2 rows.
    if (c.wait_for != "input: ") {
      session->Type("1\r");
      ASSERT_TRUE(session->Expect("file: "));
      if (c.wait_for == "finish.\r\n") {
        session->Type("2\r");
        ASSERT_TRUE(session->Expect(c.wait_for));
      }
    }
    session->Type(c.keys);
    if (c.quit_key) {
      session->Type("\x1c");
    } else {
      // Waiting for the echo makes sure that the tool has read the key before the signal comes. A
      // typed quit key needs no such wait, because it queues behind the other keys.
      session->Expect(c.keys);
      session->Signal(SIGINT);
    }
    EXPECT_EQ(session->Finish(), 255);
    EXPECT_EQ(session->screen().substr(session->screen().size() - 4), "^C\r\n");
    EXPECT_EQ(session->screen().find("Runtime error"), std::string::npos);
    EXPECT_TRUE(session->ModeRestored());
  }
}

// The closing prompt accepts a key that was already waiting, unlike the size question, where keys
// typed ahead answer nothing. The key still stays queued for the next reader.
TEST_F(InkpackStartup, KeyTypedAheadEndsTheClosingPrompt) {
  Put("scan.raw", std::string(20, '\0'));
  auto session = Start(kInkpack, {"scan.raw"});
  ASSERT_TRUE(session->Expect("input: "));
  session->Type("1\r");
  ASSERT_TRUE(session->Expect("file: "));
  session->Type("2\rq");  // the q is typed while the tool works
  EXPECT_EQ(session->Finish(), 0);
  // The prompt's 29 characters and its line end of two make the 31 compared, so the q was not
  // echoed.
  EXPECT_EQ(session->screen().substr(session->screen().size() - 31),
            " >>> Press any key to finish.\r\n");
  EXPECT_EQ(session->UnreadKeys(), 1);
  EXPECT_TRUE(session->ModeRestored());
}

TEST_F(InkpackStartup, TerminationSignalsRestoreTheTerminal) {
  Put("scan.raw", std::string(20, '\0'));
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    auto session = Start(kInkpack, {"scan.raw"});
    ASSERT_TRUE(session->Expect("input: "));
    session->Signal(signal_number);
    // The status follows the shell's convention: SIGTERM, 15, gives 143 and SIGHUP, 1, gives 129.
    EXPECT_EQ(session->Finish(), 128 + signal_number);
    EXPECT_TRUE(session->ModeRestored());
  }
}

TEST_F(InkpackStartup, WithoutTerminalTheDialogueUsesStandardStreams) {
  Put("scan.raw", std::string(20, '\0'));
  // The script ends lines with a bare newline and holds no key for the closing prompt, which
  // therefore must not wait for one.
  const PlainRun run = RunWithoutTerminal(kInkpack, {"scan.raw"}, folder_.string(), "1\n2\n");
  EXPECT_EQ(run.status, 0);
  // The answers appear behind their questions although no terminal echoes them, so the tool writes
  // them itself.
  EXPECT_EQ(run.output, Lines({"", " --- Inkpack", " --- Input file is:  SCAN.RAW",
                               " --- Output file is: SCAN.PIC", kBitmaps + "1", kRowsOne + "2",
                               " --- There are 2 rows and 10 columns in SCAN.RAW.",
                               " --- There are 2 rows and 2 bytes per column in each bitmap of "
                               "SCAN.PIC,",
                               "     each bitmap is 4 bytes long.", " --- Header written.",
                               " --- Bitmap written.", " >>> Press any key to finish."}));

  // This script stops before the row count. The missing answer is error 100, and as no answer was
  // shown, the message stands on the same line as the question.
  const PlainRun cut = RunWithoutTerminal(kInkpack, {"scan.raw"}, folder_.string(), "1\n");
  EXPECT_EQ(cut.status, 100);
  EXPECT_TRUE(std::regex_search(cut.output, std::regex("file: Runtime error 100 at ")))
      << cut.output;
}

// The last answer counts although the input ends without a newline after it; it must not be taken
// for the missing answer of error 100.
TEST_F(InkpackStartup, ScriptWithoutItsLastLineEndIsWholeToo) {
  Put("photo.all", std::string(size_t{2} * 160 * 8, '\0'));
  const PlainRun run = RunWithoutTerminal(kInkpack, {"photo.all"}, folder_.string(), "2\nn\n160");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find(Lines(
                {kRowsMany + "160", " --- There are 160 rows and 8 columns in each bitmap."})),
            std::string::npos)
      << run.output;
  // Eight columns still take two bytes per row, so each bitmap of 160 rows adds 320 bytes behind
  // the descriptors.
  EXPECT_EQ(Get("PHOTO.PIC").size(), DataAreaAt(2) + size_t{2} * 160 * 2);
}

}  // namespace
}  // namespace psion::testing
