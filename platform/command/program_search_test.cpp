#include "platform/command/program_search.h"

#include <gtest/gtest.h>

namespace hub::pc::command {
namespace {

using V = std::vector<std::string>;

TEST(ProgramSearch, CurrentDirectoryThenPathComExeBatInEach) {
  ProgramSearch s = PlanProgramSearch("pctest", "C:\\BIN; Z:\\ ;;D:\\TOOLS\\");
  ASSERT_FALSE(s.badName);
  EXPECT_EQ(s.candidates, (V{"pctest.COM", "pctest.EXE", "pctest.BAT",              //
                             "C:\\BIN\\pctest.COM", "C:\\BIN\\pctest.EXE", "C:\\BIN\\pctest.BAT",  //
                             "Z:\\pctest.COM", "Z:\\pctest.EXE", "Z:\\pctest.BAT",  //
                             "D:\\TOOLS\\pctest.COM", "D:\\TOOLS\\pctest.EXE", "D:\\TOOLS\\pctest.BAT"}));
}

TEST(ProgramSearch, ExtensionsAndPathsNarrowTheSearch) {
  struct Case {
    const char* name;
    V candidates;
  } cases[] = {
      {"X.EXE", {"X.EXE", "C:\\BIN\\X.EXE"}},
      {"x.bat", {"x.BAT", "C:\\BIN\\x.BAT"}},
      {"X.", {"X.COM", "X.EXE", "X.BAT", "C:\\BIN\\X.COM", "C:\\BIN\\X.EXE", "C:\\BIN\\X.BAT"}},
      {"SUB\\X", {"SUB\\X.COM", "SUB\\X.EXE", "SUB\\X.BAT"}},
      {"\\X.COM", {"\\X.COM"}},
      {"A:X", {"A:X.COM", "A:X.EXE", "A:X.BAT"}},
      {"..\\TOOLS\\X.EXE", {"..\\TOOLS\\X.EXE"}},
  };
  for (const Case& c : cases) {
    ProgramSearch s = PlanProgramSearch(c.name, "C:\\BIN");
    EXPECT_FALSE(s.badName) << c.name;
    EXPECT_EQ(s.candidates, c.candidates) << c.name;
  }
}

TEST(ProgramSearch, NamesDosCannotRunHaveNoCandidates) {
  for (const char* name : {"X.TXT", "A\"B", "*.EXE", "X?", "A|B", "A<B", "A>B", "[X]", "A:B:C", "1:X", "X\\",
                           "C:", ".EXE", "A.B.C", "A\tB", "A\x01", ""}) {
    ProgramSearch s = PlanProgramSearch(name, "C:\\BIN");
    EXPECT_TRUE(s.badName) << name;
    EXPECT_TRUE(s.candidates.empty()) << name;
  }
}

TEST(ProgramSearch, TypeByExtension) {
  EXPECT_EQ(TypeOfCandidate("C:\\X.COM"), ProgramType::Com);
  EXPECT_EQ(TypeOfCandidate("x.exe"), ProgramType::Exe);
  EXPECT_EQ(TypeOfCandidate("SUB\\RUN.bat"), ProgramType::Bat);
}

}  // namespace
}  // namespace hub::pc::command
