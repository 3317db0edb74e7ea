#include "launcher/shell_environment.h"

#include <gtest/gtest.h>

namespace hub::launcher {
namespace {

TEST(FindDirectoryVariable, PrefixRules) {
  const std::string v62(62, 'V');
  struct Case {
    std::vector<std::string> env;
    VarStatus status;
    std::string prefix;
  } cases[] = {
      {{"DRELMEXE=C:\\HUB\\EXE"}, VarStatus::Found, "C:\\HUB\\EXE\\"},
      {{"DRELMEXE=C:\\HUB\\EXE\\"}, VarStatus::Found, "C:\\HUB\\EXE\\"},
      {{"DRELMEXE=D:"}, VarStatus::Found, "D:"},
      {{"DRELMEXE="}, VarStatus::Found, "\\"},
      {{"drelmexe=C:\\X"}, VarStatus::Missing, ""},
      {{"DRELMEXE2=C:\\X"}, VarStatus::Missing, ""},
      // Only the start of a string counts: a value or a longer name that
      // holds the text is no match.
      {{"XDRELMEXE=C:\\WRONG", "DRELMEXE=C:\\RIGHT"}, VarStatus::Found, "C:\\RIGHT\\"},
      {{"PATH=C:\\;DRELMEXE=C:\\WRONG"}, VarStatus::Missing, ""},
      {{"DRELMEXE=" + v62}, VarStatus::Found, v62 + "\\"},  // 63 characters and the NUL
      {{"DRELMEXE=" + v62 + "\\"}, VarStatus::Found, v62 + "\\"},
      {{"DRELMEXE=" + v62 + "V"}, VarStatus::TooLong, ""},
      {{}, VarStatus::Missing, ""},
  };
  for (const Case& c : cases) {
    std::string prefix;
    EXPECT_EQ(FindDirectoryVariable(c.env, "DRELMEXE", &prefix), c.status) << (c.env.empty() ? "" : c.env[0]);
    EXPECT_EQ(prefix, c.prefix) << (c.env.empty() ? "" : c.env[0]);
  }
}

TEST(HasHubseg, OnlyAtTheStartOfAString) {
  EXPECT_TRUE(HasHubseg({"PATH=Z:\\", "HUBSEG=9FC0"}));
  EXPECT_TRUE(HasHubseg({"HUBSEG="}));
  EXPECT_FALSE(HasHubseg({"XHUBSEG=1", "HUBSEGX=1", "hubseg=1", "PATH=HUBSEG="}));
}

TEST(BuildShellEnvironment, StringsThenHubsegThenTheFinalNul) {
  const std::vector<uint8_t> block = BuildShellEnvironment({"A=1", "COMSPEC=Z:\\COMMAND.COM"}, 0x9FC0);
  const std::string expected("A=1\0COMSPEC=Z:\\COMMAND.COM\0HUBSEG=9FC0\0\0", 40);
  EXPECT_EQ(std::string(block.begin(), block.end()), expected);
  const std::vector<uint8_t> low = BuildShellEnvironment({}, 0x00AB);
  EXPECT_EQ(std::string(low.begin(), low.end()), std::string("HUBSEG=00AB\0\0", 13));
}

}  // namespace
}  // namespace hub::launcher
