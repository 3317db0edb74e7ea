#include "platform/command/prompt_text.h"

#include <gtest/gtest.h>

namespace hub::pc::command {
namespace {

TEST(PromptText, CodesExpandAndFactsAreAskedOnlyWhenUsed) {
  std::string asked;
  auto fact = [&asked](char code) -> std::string {
    asked.push_back(code);
    switch (code) {
      case 'P': return "C:\\WORK";
      case 'N': return "C";
      case 'D': return "Tue 01-15-1991";
      case 'T': return "13:05:09.00";
      default: return "MS-DOS Version 5.00";
    }
  };
  struct Case {
    const char* prompt;
    const char* text;
    const char* facts;
  } cases[] = {
      {"$P$G", "C:\\WORK>", "P"},
      {"$p$g", "C:\\WORK>", "P"},
      {"$N$G", "C>", "N"},
      {"[$d $t]", "[Tue 01-15-1991 13:05:09.00]", "DT"},
      {"$v$_$L$B$Q$$", "MS-DOS Version 5.00\r\n<|=$", "V"},
      {"$E[1m", "\x1B[1m", ""},
      {"A$HB", "A\b \bB", ""},
      {"plain", "plain", ""},
      {"$X$", "", ""},
  };
  for (const Case& c : cases) {
    asked.clear();
    EXPECT_EQ(ExpandPrompt(c.prompt, fact), c.text) << c.prompt;
    EXPECT_EQ(asked, c.facts) << c.prompt;
  }
}

}  // namespace
}  // namespace hub::pc::command
