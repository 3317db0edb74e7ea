#include "lib/environment_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "lib/testing/text_rig.h"
#include "platform/dos/dos_process.h"

namespace hub::lib {
namespace {

struct LibMachine : testing::LibTestMachine {
  explicit LibMachine(const std::vector<std::string>& env = {}) : LibTestMachine(env) { InitEnvironment(); }
};

const std::vector<std::string> kFullEnvironment = {
    "DRELMUSER=C:\\USER\\", "DRELMEXE=C:\\HUB\\EXE\\", "DRELMPROJ=C:\\PROJ\\", "DRELMHUB=C:\\HUB",
    "COMSPEC=Z:\\COMMAND.COM",
};

TEST(Environment, ReadsTheFiveVariablesAsTheyStand) {
  LibMachine m(kFullEnvironment);
  EXPECT_STREQ(DataFileName(), "DRELMHUB.DAT");
  ReadEnvironment("#HUB_OUT.TXT");
  EXPECT_STREQ(UserDirectory(), "C:\\USER\\");
  EXPECT_STREQ(ProgramDirectory(), "C:\\HUB\\EXE\\");
  EXPECT_STREQ(ProjectDirectory(), "C:\\PROJ\\");
  EXPECT_STREQ(HubDirectory(), "C:\\HUB");  // no backslash is added
  EXPECT_STREQ(CommandInterpreter(), "Z:\\COMMAND.COM");
  EXPECT_STREQ(CaptureFileName(), "#HUB_OUT.TXT");
}

TEST(Environment, DrelmUserMayBeMissingAndValuesAreCutTo64) {
  std::vector<std::string> env = {"DRELMEXE=" + std::string(70, 'E'), "DRELMPROJ=P\\", "DRELMHUB=H\\",
                                  "COMSPEC=C.COM", "DRELMUSERX=not this one"};
  LibMachine m(env);
  ReadEnvironment("");
  EXPECT_STREQ(UserDirectory(), "");
  EXPECT_EQ(std::string(ProgramDirectory()), std::string(64, 'E'));
  EXPECT_STREQ(CaptureFileName(), "");
}

TEST(Environment, ReadEnvironmentVariable) {
  LibMachine m({"HUBSEG=9000", "PATH=Z:\\", "EMPTY=", "LONG=123456789"});
  struct Case {
    const char* name;
    bool found;
    std::string value;
  } cases[] = {
      {"HUBSEG", true, "9000"}, {"PATH", true, "Z:\\"}, {"EMPTY", true, ""},
      {"HUB", false, ""},       {"hubseg", false, ""},  {"LONG", true, "12345678"},  // cut to the buffer
  };
  for (const Case& c : cases) {
    char value[8];
    std::memset(value, 'x', sizeof value);
    EXPECT_EQ(ReadEnvironmentVariable(c.name, value), c.found) << c.name;
    EXPECT_EQ(std::string(value, strnlen(value, sizeof value)), c.value) << c.name;
  }
}

TEST(Environment, SplitProgramArguments) {
  LibMachine m;
  m.WriteFile("TYPIST.EXE", "editor");
  struct Case {
    const char* text;
    const char* program;
    const char* options;
    bool found;
  } cases[] = {
      {"TYPIST.EXE /N", "TYPIST.EXE", "/N", true},
      {"C:\\TYPIST.EXE -a -b", "C:\\TYPIST.EXE", "-a -b", true},
      {"NOTHERE.EXE /N", "NOTHERE.EXE", "/N", false},
      {"TYPIST.EXE", "TYPIST.EXE", "", true},
      {"", "", "", false},
      {" /N", "", "/N", false},
  };
  for (const Case& c : cases) {
    SplitProgramArguments(c.text);
    EXPECT_STREQ(EditorProgram(), c.program) << c.text;
    EXPECT_STREQ(EditorOptions(), c.options) << c.text;
    EXPECT_EQ(EditorFound(), c.found) << c.text;
  }
  // The probe closes the file again: no handle is left open.
  pc::Regs r;
  r.ax = 0x4500;
  r.bx = 0;
  r = pc::testing::Int21(r);
  ASSERT_FALSE(r.carry());
  EXPECT_EQ(r.ax, 5);  // the first free handle after the five standard ones
}

TEST(Environment, MissingVariablesAreAFatalErrorWithExitCode19) {
  for (const char* missing : {"DRELMEXE", "DRELMPROJ", "DRELMHUB", "COMSPEC"}) {
    std::vector<std::string> env;
    for (const std::string& v : kFullEnvironment) {
      if (v.rfind(std::string(missing) + "=", 0) == 0) {
        if (std::string(missing) == "COMSPEC") env.push_back("COMSPEC=");  // set but empty counts as missing
      } else {
        env.push_back(v);
      }
    }
    LibMachine m(env);
    std::filesystem::copy_file(TEXTTEST_BINARY, m.HostPath("TEXTTEST.EXE"));
    uint16_t word = 0;
    ASSERT_EQ(pc::dos::ExecProgram("C:\\TEXTTEST.EXE", " ENVIRON", &word), 0) << missing;
    EXPECT_EQ(word, 0x0013) << missing;
    EXPECT_NE(m.ConsoleLog().find("Not all of the environment variables are set\r\n"), std::string::npos)
        << missing << m.ConsoleLog();
  }
  LibMachine m(kFullEnvironment);
  std::filesystem::copy_file(TEXTTEST_BINARY, m.HostPath("TEXTTEST.EXE"));
  uint16_t word = 0xFFFF;
  ASSERT_EQ(pc::dos::ExecProgram("C:\\TEXTTEST.EXE", " ENVIRON", &word), 0);
  EXPECT_EQ(word, 0);
  EXPECT_NE(m.ConsoleLog().find("USER [C:\\USER\\] EXE [C:\\HUB\\EXE\\] PROJ [C:\\PROJ\\] HUB [C:\\HUB] COMSPEC "
                                "[Z:\\COMMAND.COM]"),
            std::string::npos)
      << m.ConsoleLog();
}

}  // namespace
}  // namespace hub::lib
