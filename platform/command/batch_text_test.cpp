#include "platform/command/batch_text.h"

#include <gtest/gtest.h>

namespace hub::pc::command {
namespace {

TEST(BatchText, ParametersPercentAndVariables) {
  const std::vector<std::string> params = {"TEST", "one", "two"};
  auto lookup = [](std::string_view name) -> std::optional<std::string> {
    if (name == "PATH") return std::string("C:\\BIN");
    if (name == "EMPTY") return std::string();
    return std::nullopt;
  };
  struct Case {
    const char* line;
    const char* expanded;
  } cases[] = {
      {"ECHO %0 %1 %2", "ECHO TEST one two"},
      {"ECHO [%3] [%9]", "ECHO [] []"},
      {"ECHO 100%%", "ECHO 100%"},
      {"ECHO %%1", "ECHO %1"},
      {"SET P=%path%;X", "SET P=C:\\BIN;X"},
      {"ECHO [%UNSET%] [%EMPTY%]", "ECHO [] []"},
      {"%1%2", "onetwo"},
      {"ECHO 50% off", "ECHO 50 off"},
      {"ECHO end%", "ECHO end"},
      {"no percent at all", "no percent at all"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandBatchLine(c.line, params, lookup), c.expanded) << c.line;
}

TEST(BatchText, ShiftedParameterListMovesEveryNumber) {
  // SHIFT hands the expansion the list from its second element on.
  const std::vector<std::string> shifted = {"a", "b"};
  auto none = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_EQ(ExpandBatchLine("%0-%1-%2", shifted, none), "a-b-");
}

}  // namespace
}  // namespace hub::pc::command
