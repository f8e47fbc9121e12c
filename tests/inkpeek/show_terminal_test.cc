// inkpeek --show on a pseudo-terminal of 200 x 60 cells: the size that the
// terminal itself reports, and what TERM names, as a user's shell runs it.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/inkpeek/drawing_reader.h"
#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/support/pic_fixture.h"
#include "tests/support/pty_session.h"

namespace psion::testing {
namespace {

using ShowAtATerminal = InkpeekTest;

// The screen's text from the caption of the first picture on, with the
// terminal's line ends as "\n".
std::string DrawingOn(const std::string& screen) {
  const size_t caption = screen.find(", picture 1:\r\n");
  if (caption == std::string::npos) return "";
  std::string text;
  for (size_t i = caption + 14; i < screen.size(); ++i) {
    if (screen[i] != '\r') text += screen[i];
  }
  return text;
}

TEST_F(ShowAtATerminal, FitsItsWidthAndHeight) {
  struct Case {
    const char* term;  // nullptr: unset
    bool escapes;
  };
  const Case cases[] = {{"xterm-256color", true}, {"dumb", false}, {nullptr, false}};
  // 213 x 160, a photo fitted to 480 x 160, took 75 rows of 60.
  Put("x.pic", BuildPic({MakeBitmap(213, 160, [](int x, int y) { return x < 71 || y < 20; })}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term != nullptr ? c.term : "TERM unset");
    SessionOptions options;
    options.folder = folder_.string();
    options.prepare = [&c] {
      const winsize size = {60, 200, 0, 0};
      if (c.term != nullptr) {
        setenv("TERM", c.term, 1);
      } else {
        unsetenv("TERM");
      }
      unsetenv("COLORTERM");
      return ioctl(STDOUT_FILENO, TIOCSWINSZ, &size) == 0;
    };
    PtySession session(INKPEEK_PATH, {"--show", "x.pic"}, options);
    ASSERT_EQ(session.Finish(), 0) << session.screen();
    const std::string text = DrawingOn(session.screen());
    EXPECT_EQ(text.find('\x1b') != std::string::npos, c.escapes);
    const ReadDrawing drawing = ReadDrawingText(text);
    ASSERT_EQ(drawing.error, "");
    // 213 columns and 80 rows at the picture's own size, shrunk to the 58
    // rows below the caption and above the prompt.
    EXPECT_EQ(drawing.rows.size(), 58u);
    for (const std::vector<DrawnCell>& row : drawing.rows) ASSERT_EQ(row.size(), 154u);
  }
}

}  // namespace
}  // namespace psion::testing
