#include "format/machines.h"

#include <gtest/gtest.h>

namespace psion {
namespace {

TEST(Machines, EachIsFoundByItsNameAlone) {
  for (const Machine& machine : Machines()) {
    EXPECT_EQ(FindMachine(machine.name), &machine) << machine.name;
    // A screen of whole bytes a row in a PIC, and a file the machine reads.
    EXPECT_TRUE(machine.file == MachineFile::kPic ? machine.planes == 1 || machine.planes == 2
                                                  : machine.bits == 4 || machine.bits == 8)
        << machine.name;
  }
  for (const char* unknown : {"", "Series3a", "series 3a", "series3a ", "series4", "psion"}) {
    EXPECT_EQ(FindMachine(unknown), nullptr) << unknown;
  }
}

TEST(Machines, TheDefaultIsTodaysScreen) {
  const Machine& machine = DefaultMachine();
  EXPECT_EQ(machine.name, "series3a");
  EXPECT_EQ(machine.width, 480u);
  EXPECT_EQ(machine.height, 160u);
  EXPECT_EQ(machine.file, MachineFile::kPic);
  EXPECT_EQ(machine.planes, 2u);
}

TEST(Machines, NamesAndWhatTheyShow) {
  EXPECT_EQ(MachineNames(),
            "series3, series3a, series3c, series3mx, siena, workabout, series5, series5mx, revo, "
            "series7, netbook");
  struct Case {
    const char* name;
    const char* shows;
  };
  const Case cases[] = {{"series3", "black and white"},
                        {"siena", "three tones"},
                        {"revo", "16 grays"},
                        {"netbook", "256 colours"}};
  for (const Case& c : cases) EXPECT_EQ(MachineShows(*FindMachine(c.name)), c.shows) << c.name;
}

}  // namespace
}  // namespace psion
