#include "platform/hubpc/script.h"

#include <gtest/gtest.h>

namespace hub::pc::runner {
namespace {

TEST(Script, ParsesEveryStep) {
  std::vector<ScriptStep> s;
  std::string err;
  ASSERT_TRUE(ParseScript("# start\n"
                          "key Enter Shift-F1\n"
                          "text \"say \"\"hi\"\"\"\n"
                          "mouse move -5 12\r\n"
                          "mouse click right\n"
                          "wait\n"
                          "mouse press middle\n"
                          "wait ticks 18\n"
                          "disk A: insert /tmp/d,720,ro\n"
                          "disk b: eject\n"
                          "snapshot out.png\n"
                          "snapshot\n"
                          "quit\n",
                          &s, &err))
      << err;
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s[5].kind, StepKind::MousePress);
  EXPECT_EQ(s[5].button, 2);
  EXPECT_EQ(s[6].kind, StepKind::WaitTicks);
  EXPECT_EQ(s[6].ticks, 18u);
  s.erase(s.begin() + 5, s.begin() + 7);
  EXPECT_EQ(s[0].keys, (std::vector<std::string>{"Enter", "Shift-F1"}));
  EXPECT_EQ(s[1].text, "say \"hi\"");
  EXPECT_EQ(s[2].dx, -5);
  EXPECT_EQ(s[2].dy, 12);
  EXPECT_EQ(s[3].kind, StepKind::MouseClick);
  EXPECT_EQ(s[3].button, 1);
  EXPECT_EQ(s[5].drive, 'A');
  EXPECT_EQ(s[5].kb, 720u);
  EXPECT_TRUE(s[5].readOnly);
  EXPECT_EQ(s[5].text, "/tmp/d");
  EXPECT_EQ(s[6].kind, StepKind::DiskEject);
  EXPECT_EQ(s[6].drive, 'B');
  EXPECT_EQ(s[7].text, "out.png");
  EXPECT_EQ(s[8].kind, StepKind::Snapshot);
  EXPECT_EQ(s[8].text, "");
  EXPECT_EQ(s[9].line, 13);
}

TEST(Script, ReportsTheLineOfABadStep) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"key\n", "line 1: key needs"},
      {"\ntext unquoted\n", "line 2: text needs"},
      {"text \"open\n", "line 1: text needs"},
      {"mouse move 1\n", "mouse move DX DY"},
      {"mouse click up\n", "left, right or middle"},
      {"wait ticks\n", "wait ticks N"},
      {"wait ticks 0\n", "wait ticks N"},
      {"disk C: eject\n", "disk A: or B:"},
      {"disk A: insert /d,100\n", "disk insert DIR"},
      {"snapshot a.png b.png\n", "at most one file name"},
      {"jump\n", "unknown step jump"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptStep> s;
    std::string err;
    EXPECT_FALSE(ParseScript(c.script, &s, &err)) << c.script;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace hub::pc::runner
