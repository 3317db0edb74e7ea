// COMMAND.COM run as a child program: one-line runs and return codes, the
// prompt, batch files, redirection, the program search and the environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/input/input_queue.h"
#include "platform/input/pc_key_names.h"
#include "platform/input/safe_point.h"
#include "platform/testing/interpreter_rig.h"

namespace hub::pc::command {
namespace {

using testing::ShellMachine;
using testing::ShellRun;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandShell, OneLineEndsWithTheLastProgramsReturnCode) {
  struct Case {
    const char* tail;
    uint8_t code;
    const char* console;
  } cases[] = {
      {"/C PCTEST EXIT 7", 7, ""},
      {"/c pctest.exe EXIT 0", 0, ""},
      {"/C C:\\BIN\\PCTEST PRINT from bin", 0, "from bin\r\n"},
      {"/C ECHO hi", 0, "hi\r\n"},
      {"/C", 0, ""},
      {"/C NOSUCH", 0, "Bad command or file name\r\n"},
      {"/C RUN.BAT", 3, "after\r\n"},
      // The switches of Suspend to System: a 2000-byte environment, /c in lower case.
      {"/e:2000  /c RUN", 3, "after\r\n"},
  };
  for (const Case& c : cases) {
    ShellMachine sm;
    sm.InstallProgram("BIN/PCTEST.EXE");
    sm.Write("RUN.BAT", "@PCTEST EXIT 3\r\n@ECHO after\r\n");
    ShellRun r = sm.Run(c.tail);
    ASSERT_EQ(r.execError, 0) << c.tail;
    EXPECT_EQ(r.code, c.code) << c.tail;
    EXPECT_EQ(r.console, c.console) << c.tail;
  }
}

TEST(CommandShell, PromptReadsLinesUntilExitOrTheEndOfInput) {
  struct Case {
    const char* input;
    uint8_t code;
    const char* console;
  } cases[] = {
      {"ECHO hi\r\nEXIT\r\n", 0, "C:\\>ECHO hi\r\nhi\r\n\r\nC:\\>EXIT\r\n"},
      // Empty lines give the next prompt directly.
      {"\r\n\r\nexit\r\nECHO never\r\n", 0, "C:\\>\r\nC:\\>\r\nC:\\>exit\r\n"},
      {"PCTEST EXIT 4\n", 4, "C:\\>PCTEST EXIT 4\r\n\r\nC:\\>"},
      {"PROMPT $N$G\r\nREM x\r\nEXIT\r\n", 0, "C:\\>PROMPT $N$G\r\n\r\nC>REM x\r\n\r\nC>EXIT\r\n"},
      // ECHO OFF at the prompt hides the prompt.
      {"ECHO OFF\r\nECHO shown\r\nEXIT\r\n", 0, "C:\\>ECHO OFF\r\nECHO shown\r\nshown\r\nEXIT\r\n"},
      {"", 0, "C:\\>"},
  };
  for (const Case& c : cases) {
    ShellMachine sm;
    sm.InstallProgram("BIN/PCTEST.EXE");
    ShellRun r = sm.RunWithInput(c.input);
    ASSERT_EQ(r.execError, 0) << c.input;
    EXPECT_EQ(r.code, c.code) << c.input;
    EXPECT_EQ(r.console, c.console) << c.input;
  }
}

TEST(CommandShell, SuspendBatchRunsAnInteractiveInterpreterAndPassesItsCode) {
  ShellMachine sm;
  sm.InstallProgram("BIN/PCTEST.EXE");
  sm.Write("HUB/SUSPEND.BAT", "@ECHO OFF\r\nECHO Type EXIT\r\n%1\r\n");
  ShellRun r = sm.RunWithInput("PCTEST EXIT 5\r\nEXIT\r\n", "/e:2000 /c C:\\HUB\\SUSPEND.BAT C:\\COMMAND.COM");
  EXPECT_EQ(r.code, 5);
  EXPECT_EQ(r.console, "Type EXIT\r\nC:\\>PCTEST EXIT 5\r\n\r\nC:\\>EXIT\r\n");
}

TEST(CommandShell, KeyboardLinesComeThroughBufferedInput) {
  struct Case {
    const char* keys;
    const char* console;
  } cases[] = {
      {"ECHO typed\rEXIT\r", "C:\\>ECHO typed\r\ntyped\r\n\r\nC:\\>EXIT\r\n"},
      // Ctrl-C cancels the line being typed, not the interpreter.
      {"DIR\x03" "ECHO after\rEXIT\r", "C:\\>DIR^C\r\nECHO after\r\nafter\r\n\r\nC:\\>EXIT\r\n"},
  };
  for (const Case& c : cases) {
    ShellMachine sm;
    input::InitClockAndInput();
    for (const char* k = c.keys; *k; ++k) ASSERT_TRUE(input::PushKey(*input::KeyFromChar(uint8_t(*k))));
    input::FinishInput();
    ShellRun r = sm.Run("");
    EXPECT_EQ(r.code, 0) << c.keys;
    EXPECT_EQ(r.console, c.console) << c.keys;
  }
}

TEST(CommandBatch, ParametersShiftVariablesAndLabels) {
  ShellMachine sm({"GREETING=hello"});
  sm.Write("ARGS.BAT",
           "@ECHO %0 [%1] [%2] [%3] [%4]\r\n"
           "@SHIFT\r\n"
           "@ECHO %0 [%1] 100%%\r\n"
           ":LABEL ECHO skipped\r\n"
           "@ECHO %GREETING% world\n"
           "@ECHO last line without line end");
  ShellRun r = sm.Run("/C ARGS one,two  three;four=x");
  EXPECT_EQ(r.console,
            "ARGS [one] [two] [three] [four]\r\n"
            "one [two] 100%\r\n"
            "hello world\r\n"
            "last line without line end\r\n");
}

TEST(CommandBatch, EchoOffOnAndAtSign) {
  ShellMachine sm;
  sm.Write("T.BAT", "ECHO OFF\r\nECHO quiet\r\nECHO ON\r\nREM shown\r\n@REM hidden\r\n\r\nECHO\r\n");
  ShellRun r = sm.Run("/C T");
  EXPECT_EQ(r.console,
            "\r\nC:\\>ECHO OFF\r\n"
            "quiet\r\n"
            "\r\nC:\\>REM shown\r\n"
            "\r\nC:\\>ECHO\r\nECHO is on\r\n");
}

TEST(CommandBatch, ABatchStartedFromABatchReplacesItUnlessCalled) {
  struct Case {
    const char* first;
    const char* console;
  } cases[] = {
      {"@SECOND x\r\n@ECHO not reached\r\n", "second x\r\n"},
      {"@CALL SECOND y\r\n@ECHO back\r\n", "second y\r\nback\r\n"},
      {"@CALL PCTEST PRINT called\r\n", "called\r\n"},
      // Ctrl-Z ends a batch file.
      {"@ECHO before\r\n\x1A@ECHO after\r\n", "before\r\n"},
  };
  for (const Case& c : cases) {
    ShellMachine sm;
    sm.InstallProgram("BIN/PCTEST.EXE");
    sm.Write("FIRST.BAT", c.first);
    sm.Write("SECOND.BAT", "@ECHO second %1\r\n");
    EXPECT_EQ(sm.Run("/C FIRST").console, c.console) << c.first;
  }
}

TEST(CommandBatch, IfErrorlevelStringsAndExist) {
  ShellMachine sm;
  sm.InstallProgram("BIN/PCTEST.EXE");
  sm.Write("A.TXT", "a");
  sm.Write("T.BAT",
           "@PCTEST EXIT 2\r\n"
           "@IF ERRORLEVEL 2 ECHO two\r\n"
           "@IF ERRORLEVEL 3 ECHO three\r\n"
           "@IF NOT ERRORLEVEL 3 ECHO below three\r\n"
           "@IF %1==x ECHO first is x\r\n"
           "@IF NOT \"%2\"==\"\" ECHO second given\r\n"
           "@IF EXIST A.TXT ECHO a exists\r\n"
           "@IF NOT EXIST NONE.TXT ECHO none missing\r\n"
           "@IF ==x ECHO bad\r\n");
  ShellRun r = sm.Run("/C T x");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.console, "two\r\nbelow three\r\nfirst is x\r\na exists\r\nnone missing\r\nSyntax error\r\n");
}

TEST(CommandBatch, MissingBatchFileEndsIt) {
  ShellMachine sm;
  sm.Write("GONE.BAT", "@DEL GONE.BAT\r\n@ECHO still here\r\n");
  EXPECT_EQ(sm.Run("/C GONE").console, "Batch file missing\r\n");
}

// A batch file keeps the full name it was found under, so changing the
// directory inside it does not lose it.
TEST(CommandBatch, RelativeNameSurvivesDirectoryChanges) {
  struct Case {
    const char* tail;
    const char* console;
  } cases[] = {
      {"/C CDB", "in SUB\r\nback\r\n"},
      {"/C cdb.bat", "in SUB\r\nback\r\n"},
      {"/C SUB\\DEEP", "deep\r\n"},
      {"/C .\\CDB", "in SUB\r\nback\r\n"},
  };
  for (const Case& c : cases) {
    ShellMachine sm;
    std::filesystem::create_directory(sm.m().HostPath("SUB"));
    sm.Write("CDB.BAT", "@CD SUB\r\n@ECHO in SUB\r\n@CD ..\r\n@ECHO back\r\n");
    sm.Write("SUB/DEEP.BAT", "@CD \\\r\n@ECHO deep\r\n");
    EXPECT_EQ(sm.Run(c.tail).console, c.console) << c.tail;
  }
}

TEST(CommandRedirection, OutputInputAndAppend) {
  ShellMachine sm;
  sm.InstallProgram("BIN/PCTEST.EXE");
  EXPECT_EQ(sm.Run("/C ECHO hi > OUT.TXT").console, "");
  EXPECT_EQ(sm.Read("OUT.TXT"), "hi \r\n");
  sm.Run("/C ECHO one>LOG.TXT");
  sm.Run("/C ECHO two>>LOG.TXT");
  sm.Run("/C ECHO three >> NEW.TXT");
  EXPECT_EQ(sm.Read("LOG.TXT"), "one\r\ntwo\r\n");
  EXPECT_EQ(sm.Read("NEW.TXT"), "three \r\n");
  // A program's output; the handles are back once the line is done.
  sm.Write("T.BAT", "@PCTEST PRINT to file>P.TXT\r\n@ECHO on screen\r\n");
  EXPECT_EQ(sm.Run("/C T").console, "on screen\r\n");
  EXPECT_EQ(sm.Read("P.TXT"), "to file\r\n");
  // Standard input from a file: a second interpreter reads its lines there.
  sm.Write("CMDS.TXT", "ECHO from file\r\nEXIT\r\n");
  ShellRun r = sm.Run("/C COMMAND < CMDS.TXT");
  EXPECT_TRUE(Has(r.console, "ECHO from file\r\nfrom file\r\n")) << r.console;
}

TEST(CommandRedirection, Errors) {
  struct Case {
    const char* tail;
    const char* console;
  } cases[] = {
      {"/C ECHO x > Q:\\X.TXT", "File creation error\r\n"},
      {"/C TYPE < NONE.TXT", "File not found\r\n"},
      {"/C DIR | MORE", "Syntax error\r\n"},
      {"/C ECHO x >", "Syntax error\r\n"},
  };
  for (const Case& c : cases) {
    ShellMachine sm;
    EXPECT_EQ(sm.Run(c.tail).console, c.console) << c.tail;
  }
}

TEST(CommandPrograms, SearchOrder) {
  struct Case {
    const char* command;
    std::vector<const char*> files;
    const char* path;
    const char* runs;
  } cases[] = {
      {"X", {"X.BAT", "BIN/X.COM"}, "C:\\BIN", "C:\\X.BAT"},
      {"X", {"BIN/X.EXE", "BIN/X.COM", "BIN/X.BAT"}, "C:\\BIN", "C:\\BIN\\X.COM"},
      {"X", {"BIN/X.BAT", "BIN/X.EXE"}, "C:\\BIN", "C:\\BIN\\X.EXE"},
      {"X", {"BIN/X.BAT"}, "C:\\BIN", "C:\\BIN\\X.BAT"},
      {"X", {"A/X.EXE", "B/X.COM"}, "C:\\NONE;C:\\A;C:\\B", "C:\\A\\X.EXE"},
      {"X.BAT", {"BIN/X.COM", "BIN/X.BAT"}, "C:\\BIN", "C:\\BIN\\X.BAT"},
      {"B\\X", {"A/X.COM", "B/X.EXE"}, "C:\\A", "C:\\B\\X.EXE"},
      {"x", {"BIN/X.EXE"}, "c:\\bin\\", "C:\\BIN\\X.EXE"},
  };
  for (const Case& c : cases) {
    ShellMachine sm;
    for (const char* f : c.files) {
      std::string name = f;
      std::string dos = "C:\\" + name;
      for (char& ch : dos)
        if (ch == '/') ch = '\\';
      if (name.ends_with(".BAT")) sm.Write(name, "@ECHO ran " + dos + "\r\n");
      else sm.InstallProgram(name);
    }
    sm.Write("P.BAT", std::string("@PATH ") + c.path + "\r\n@" + c.command + " ENV\r\n");
    ShellRun r = sm.Run("/C P");
    EXPECT_TRUE(Has(r.console, std::string("PATH ") + c.runs + "\r\n") ||
                Has(r.console, std::string("ran ") + c.runs + "\r\n"))
        << c.command << " should run " << c.runs << ":\n"
        << r.console;
  }
}

TEST(CommandPrograms, NamesWithCharactersDosForbidsRunNothing) {
  for (const char* name : {"A\"B", "AB?", "*.COM", "[AB]", "X.TXT", "AB.TXT", "A:B:C"}) {
    ShellMachine sm;
    sm.InstallProgram("AB.COM");
    sm.Write("X.TXT", "text");
    ShellRun r = sm.Run(std::string("/C ") + name + " PRINT ran");
    EXPECT_EQ(r.console, "Bad command or file name\r\n") << name;
    EXPECT_EQ(r.code, 0) << name;
  }
}

TEST(CommandPrograms, ExecFailuresGiveDosMessages) {
  ShellMachine sm;
  sm.Write("BIN/BROKEN.EXE", "not a program");
  EXPECT_EQ(sm.Run("/C BROKEN").console, "Error in EXE file\r\n");
}

TEST(CommandEnvironment, SetReachesChildrenAndTheBlockGrows) {
  ShellMachine sm;
  sm.InstallProgram("BIN/PCTEST.EXE");
  std::string batch = "@SET ALPHA=one two\r\n@SET DROP=x\r\n@SET drop=\r\n";
  // More than the block EXEC gave the interpreter: it must be reallocated.
  for (int i = 0; i < 10; ++i) batch += "@SET V" + std::to_string(i) + "=" + std::string(100, char('a' + i)) + "\r\n";
  batch += "@PCTEST ENV\r\n";
  sm.Write("T.BAT", batch);
  ShellRun r = sm.Run("/C T");
  EXPECT_TRUE(Has(r.console, "ENV ALPHA=one two\r\n")) << r.console;
  EXPECT_FALSE(Has(r.console, "DROP")) << r.console;
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(Has(r.console, "ENV V" + std::to_string(i) + "=" + std::string(100, char('a' + i)) + "\r\n")) << i;
  EXPECT_TRUE(Has(r.console, "ENV COMSPEC=C:\\COMMAND.COM\r\n")) << r.console;
}

TEST(CommandEnvironment, OutOfEnvironmentSpaceAt32K) {
  ShellMachine sm;
  std::string batch;
  for (int i = 0; i < 300; ++i) batch += "@SET V" + std::to_string(i) + "=" + std::string(110, 'x') + "\r\n";
  sm.Write("T.BAT", batch);
  ShellRun r = sm.Run("/C T");
  EXPECT_TRUE(Has(r.console, "Out of environment space\r\n")) << r.console.substr(0, 200);
}

}  // namespace
}  // namespace hub::pc::command
