#include "platform/command/command_syntax.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace hub::pc::command {
namespace {

TEST(ShellTail, SwitchesAndTheCommandAfterC) {
  struct Case {
    const char* tail;
    bool runOnce;
    const char* command;
    unsigned envSize;
    bool badSize;
  } cases[] = {
      {"", false, "", 0, false},
      {" /C DIR /W", true, "DIR /W", 0, false},
      {" /c echo hi", true, "echo hi", 0, false},
      {"/Cver", true, "ver", 0, false},
      {" /C ", true, "", 0, false},
      // The command text of Suspend to System.
      {" /e:2000  /c C:\\HUB\\SUSPEND.BAT Z:\\COMMAND.COM", true, "C:\\HUB\\SUSPEND.BAT Z:\\COMMAND.COM", 2000, false},
      {" Z:\\ /E:512", false, "", 512, false},
      {" /E:100", false, "", 0, true},
      {" /E:40000", false, "", 0, true},
      {" /E:12x", false, "", 0, true},
      {" /P /C EXIT", true, "EXIT", 0, false},
      // Switches after /C belong to the command.
      {" /C DIR /E:300", true, "DIR /E:300", 0, false},
  };
  for (const Case& c : cases) {
    ShellOptions o = ParseShellTail(c.tail);
    EXPECT_EQ(o.runOnce, c.runOnce) << c.tail;
    EXPECT_EQ(o.command, c.command) << c.tail;
    EXPECT_EQ(o.environmentSize, c.envSize) << c.tail;
    EXPECT_EQ(o.badEnvironmentSize, c.badSize) << c.tail;
  }
}

// A lone "/" at the end of the tail is an unknown switch. Each parse runs in a
// child with an alarm, so a parse that never ends fails instead of hanging.
TEST(ShellTailDeath, ALoneSlashAtTheEndIsPassedOver) {
  struct Case {
    const char* tail;
    unsigned envSize;
  } cases[] = {{" /", 0}, {"/", 0}, {" C:\\ /", 0}, {" /E:512 /", 512}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          alarm(5);
          ShellOptions o = ParseShellTail(c.tail);
          std::exit(!o.runOnce && o.environmentSize == c.envSize && !o.badEnvironmentSize ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.tail;
  }
}

TEST(Redirection, FilesAreTakenOutOfTheLine) {
  struct Case {
    const char* line;
    const char* command;
    const char* input;
    const char* output;
    bool append;
    bool error;
  } cases[] = {
      {"ECHO hi > OUT.TXT", "ECHO hi ", "", "OUT.TXT", false, false},
      {"ECHO hi>OUT.TXT", "ECHO hi", "", "OUT.TXT", false, false},
      {"ECHO hi >> LOG", "ECHO hi ", "", "LOG", true, false},
      {"SORT < IN.TXT > OUT.TXT", "SORT  ", "IN.TXT", "OUT.TXT", false, false},
      {"PROG<IN>OUT ARG", "PROG ARG", "IN", "OUT", false, false},
      {"DIR > A > B", "DIR  ", "", "B", false, false},
      {"DIR >> A > B", "DIR  ", "", "B", false, false},
      {"DIR >", "", "", "", false, true},
      {"TYPE <   ", "", "", "", false, true},
      {"DIR | MORE", "", "", "", false, true},
      {"PLAIN LINE", "PLAIN LINE", "", "", false, false},
  };
  for (const Case& c : cases) {
    RedirectedLine r = ParseRedirection(c.line);
    EXPECT_EQ(r.syntaxError, c.error) << c.line;
    if (c.error) continue;
    EXPECT_EQ(r.command, c.command) << c.line;
    EXPECT_EQ(r.redirection.input, c.input) << c.line;
    EXPECT_EQ(r.redirection.output, c.output) << c.line;
    EXPECT_EQ(r.redirection.append, c.append) << c.line;
  }
}

bool TestInternal(std::string_view name) {
  return name == "CD" || name == "ECHO" || name == "DIR" || name == "COPY" || name == "SET";
}

TEST(SplitCommand, InternalExternalAndDrive) {
  struct Case {
    const char* line;
    CommandKind kind;
    const char* name;
    const char* args;
  } cases[] = {
      {"", CommandKind::Empty, "", ""},
      {"   ", CommandKind::Empty, "", ""},
      {"dir /w", CommandKind::Internal, "DIR", " /w"},
      {"DIR/W", CommandKind::Internal, "DIR", "/W"},
      {"echo.", CommandKind::Internal, "ECHO", "."},
      {"ECHO  two  blanks", CommandKind::Internal, "ECHO", "  two  blanks"},
      {"cd\\dos", CommandKind::Internal, "CD", "\\dos"},
      {"CD..", CommandKind::Internal, "CD", ".."},
      {"set a=b", CommandKind::Internal, "SET", " a=b"},
      {"  copy a b", CommandKind::Internal, "COPY", " a b"},
      {"a:", CommandKind::Drive, "A:", ""},
      {"pctest env", CommandKind::External, "pctest", " env"},
      {"C:\\BIN\\PCTEST.EXE EXIT 3", CommandKind::External, "C:\\BIN\\PCTEST.EXE", " EXIT 3"},
      {"prog/x", CommandKind::External, "prog", "/x"},
      // A name that only begins like an internal command is a program.
      {"DIRX", CommandKind::External, "DIRX", ""},
      {"SUB\\DIR", CommandKind::External, "SUB\\DIR", ""},
      {"C:DIR", CommandKind::External, "C:DIR", ""},
  };
  for (const Case& c : cases) {
    CommandWord w = SplitCommand(c.line, TestInternal);
    EXPECT_EQ(w.kind, c.kind) << c.line;
    EXPECT_EQ(w.name, c.name) << c.line;
    EXPECT_EQ(w.args, c.args) << c.line;
  }
}

TEST(SplitWords, DelimitersAndSwitches) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitWords(" a  b,c;d=e\tf ", false), (V{"a", "b", "c", "d", "e", "f"}));
  EXPECT_EQ(SplitWords("A/B /C", false), (V{"A/B", "/C"}));
  EXPECT_EQ(SplitWords("A/B /C", true), (V{"A", "/B", "/C"}));
  EXPECT_EQ(SplitWords("*.TXT/W/P", true), (V{"*.TXT", "/W", "/P"}));
  EXPECT_EQ(SplitWords("   ", true), V{});
}

TEST(ParseIf, ConditionsAndSyntaxErrors) {
  struct Case {
    const char* text;
    bool ok;
    bool negate;
    IfTest test;
    unsigned level;
    const char* left;
    const char* right;
    const char* command;
  } cases[] = {
      {"ERRORLEVEL 2 ECHO two", true, false, IfTest::ErrorLevel, 2, "", "", "ECHO two"},
      {"not errorlevel 1 goto ok", true, true, IfTest::ErrorLevel, 1, "", "", "goto ok"},
      {"\"a\"==\"a\" ECHO same", true, false, IfTest::Equal, 0, "\"a\"", "\"a\"", "ECHO same"},
      {"NOT x==y ECHO differ", true, true, IfTest::Equal, 0, "x", "y", "ECHO differ"},
      {"EXIST C:\\A.TXT TYPE C:\\A.TXT", true, false, IfTest::Exist, 0, "C:\\A.TXT", "", "TYPE C:\\A.TXT"},
      {"ERRORLEVEL x ECHO", false, false, IfTest::ErrorLevel, 0, "", "", ""},
      {"ERRORLEVEL 1", false, false, IfTest::ErrorLevel, 0, "", "", ""},
      // An empty %1 leaves "==x": DOS's syntax error.
      {"==x ECHO", false, false, IfTest::Equal, 0, "", "", ""},
      {"a== ECHO", false, false, IfTest::Equal, 0, "", "", ""},
      {"a ECHO", false, false, IfTest::Equal, 0, "", "", ""},
      {"", false, false, IfTest::Equal, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    IfCommand r = ParseIf(c.text);
    EXPECT_EQ(r.ok, c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(r.negate, c.negate) << c.text;
    EXPECT_EQ(r.test, c.test) << c.text;
    EXPECT_EQ(r.level, c.level) << c.text;
    EXPECT_EQ(r.left, c.left) << c.text;
    EXPECT_EQ(r.right, c.right) << c.text;
    EXPECT_EQ(r.command, c.command) << c.text;
  }
}

}  // namespace
}  // namespace hub::pc::command
