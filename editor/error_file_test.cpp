// Find error on error files of every shape: the jump to a serial line and
// column, the message, the ends of the file inside an entry, and the file's
// name from the buffer's.
#include "editor/error_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/command_context.h"
#include "editor/testing/program_rig.h"

namespace hub::typist {
namespace {

using testing::ProgramRig;

// What one call of FindError must leave behind. After a failed call the line and position repeat
// the earlier ones, since the cursor must not move.
struct Jump {
  bool found;
  int32_t line;      // the cursor's line number afterwards
  int32_t position;
  std::string message;  // the status line from column 1, trailing blanks dropped
};

std::string StatusText() {
  std::string s = ProgramRig::Row(24, 1, 79);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The jumps of a case run one after another on the same open file, so each expects the entry
// behind the one before it.
TEST(FindError, EntriesOfTheErrorFile) {
  std::string source;
  for (int i = 1; i <= 20; ++i) source += std::string("line ") + std::to_string(i) + "\r\n";
  const std::string longMessage(100, 'm');
  struct Case {
    const char* what;
    std::string errors;
    bool deleteLine3;
    std::vector<Jump> jumps;
  } cases[] = {
      {"line and column", "x.c(12)(5): ; missing\r\n", false,
       {{true, 12, 4, " ; missing"}, {false, 12, 4, "No more errors"}}},
      {"a line without a column", "(7) warning: unused\r\n", false, {{true, 7, 0, " unused"}}},
      {"a column past the line's end stops at its end", "(2)(40): far\r\n", false, {{true, 2, 6, " far"}}},
      {"a deleted serial goes to the end of the text", "(3): gone\r\n", true, {{true, 20, 0, " gone"}}},
      {"the numbers are 32 bits wide", "(65537): wide\r\n", false, {{true, 21, 0, " wide"}}},
      {"end of file inside the line number", "x.c(12", false, {{false, 1, 0, "No more errors"}}},
      {"end of file inside the column", "x.c(12)(3", false, {{false, 1, 0, "No more errors"}}},
      {"end of file before the colon keeps the jump", "x.c(4)(2) no colon", false, {{true, 4, 1, ""}}},
      {"end of file inside the message", "x.c(5): cut", false, {{true, 5, 0, " cut"}}},
      {"LF alone ends a message", "(2): first\n(3): second\n", false,
       {{true, 2, 0, " first"}, {true, 3, 0, " second"}, {false, 3, 0, "No more errors"}}},
      {"CR alone ends a message and keeps the next entry", "(2): first\r(3): second\r\n", false,
       {{true, 2, 0, " first"}, {true, 3, 0, " second"}}},
      {"a message keeps 79 characters", std::string("(6):") + longMessage + "\r\n", false, {{true, 6, 0, longMessage.substr(0, 79)}}},
      {"no entry at all", "nothing here\r\n", false, {{false, 1, 0, "No more errors"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig;
    rig.WriteFile("X.C", source);
    rig.WriteFile("X.ERR", c.errors);
    TextBuffer* b = FindOrCreateBuffer("x.c", true);
    ProgramRig::Show(b);
    if (c.deleteLine3) {
      GoToLineNumber(b, 3);
      DeleteCurrentLine(b);
      GoToFirstLine(b);
      View().row = 1;
    }
    const uint32_t beeps0 = ProgramRig::Beeps();
    int n = 0;
    for (const Jump& j : c.jumps) {
      SCOPED_TRACE(std::string("jump ") + std::to_string(++n));
      EXPECT_EQ(FindError(), j.found);
      EXPECT_EQ(LineNumber(b), j.line);
      EXPECT_EQ(View().position, j.position);
      EXPECT_EQ(StatusText(), j.message);
    }
    // One beep for each call, failed ones included, because both outcomes show their text through
    // Alert.
    EXPECT_EQ(ProgramRig::Beeps(), beeps0 + c.jumps.size());
  }
}

TEST(FindError, TheFileIsNamedForTheBufferAndKeptOpen) {
  ProgramRig rig;
  rig.WriteFile("SUB/PROG.PAS", "a\r\nb\r\n");
  // The file lies beside the source in SUB, so it is found only if the directory of the buffer's
  // name is carried over.
  rig.WriteFile("SUB/PROG.err", "PROG.PAS(2): here\r\n");
  TextBuffer* b = FindOrCreateBuffer("C:\\SUB\\PROG.PAS", true);
  ProgramRig::Show(b);
  EXPECT_TRUE(FindError());
  EXPECT_EQ(LineNumber(b), 2);
  EXPECT_TRUE(ErrorFileOpen());
  // Later jumps read on in the same file, whatever buffer is current.
  ProgramRig::Show(FindOrCreateBuffer("OTHER.TXT", true));
  // The only entry is used up, so this call meets the end of the file. Had it looked for a file
  // named after OTHER.TXT, the message would be that the file could not be opened.
  EXPECT_FALSE(FindError());
  EXPECT_EQ(StatusText(), "No more errors");
  // Closing makes the next call open a file again, this time for NOERR.TXT, which has no error
  // file.
  CloseErrorFile();

  ProgramRig::Show(FindOrCreateBuffer("NOERR.TXT", true));
  EXPECT_FALSE(FindError());
  EXPECT_EQ(StatusText(), "Error file could not be opened");
  // A failed open leaves the state closed, so a later call tries to open again.
  EXPECT_FALSE(ErrorFileOpen());
}

}  // namespace
}  // namespace hub::typist
