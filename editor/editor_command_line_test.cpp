// The command tail: the file name as it stands before the '/', the /E
// switch, the 64-character limit; and where the key file lies.
#include "editor/editor_command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/key_file.h"

namespace hub::typist {
namespace {

TEST(CommandTail, NameAndSwitch) {
  const std::string seventy = std::string(66, 'A') + ".TXT";
  const std::string slashAt64 = std::string(63, 'B') + "/E";
  struct Case {
    std::string tail;
    std::string name;
    bool jump;
  } cases[] = {
      {"FILE.TXT/E", "FILE.TXT", true},
      {"FILE.TXT/e", "FILE.TXT", true},
      {"FILE.TXT/X", "FILE.TXT", false},
      {"FILE.TXT /E", "FILE.TXT ", true},
      {"FILE.TXT ", "FILE.TXT ", false},
      {"   FILE.TXT", "FILE.TXT", false},
      {"FILE.TXT/", "FILE.TXT", false},
      {"/E", "", true},
      {"", "", false},
      {"A/B/E", "A", false},
      {seventy, seventy.substr(0, 64), false},
      {slashAt64, std::string(63, 'B'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const EditorCommandLine line = ParseCommandTail(c.tail);
    EXPECT_EQ(line.fileName, c.name);
    EXPECT_EQ(line.goToFirstError, c.jump);
  }
}

TEST(CommandTail, KeyFileBesideTheProgram) {
  EXPECT_EQ(KeyFilePath("C:\\HUB\\EXE\\TYPIST.EXE"), "C:\\HUB\\EXE\\TYPIST.KEY");
  EXPECT_EQ(KeyFilePath("A:TYPIST.EXE"), "A:TYPIST.KEY");
  EXPECT_EQ(KeyFilePath(""), "");
}

}  // namespace
}  // namespace hub::typist
