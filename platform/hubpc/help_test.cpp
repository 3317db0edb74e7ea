#include "platform/hubpc/help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/hubpc/options.h"

namespace hub::pc::runner {
namespace {

// The names of an option's form: "--mount L:=DIR" gives --mount, "-h, --help" both.
std::vector<std::string> Names(const std::string& form) {
  std::vector<std::string> names;
  std::istringstream in(form);
  for (std::string w; in >> w;) {
    if (w.back() == ',') w.pop_back();
    if (w[0] == '-') names.push_back(w);
  }
  return names;
}

TEST(Help, EveryListedOptionIsOneTheParserTakes) {
  for (const OptionHelp& h : OptionTable()) {
    for (const std::string& name : Names(h.form)) {
      RunnerOptions o;
      std::string err;
      ParseOptions({name, "X", "PROG"}, &o, &err);
      EXPECT_EQ(err.find("unknown option"), std::string::npos) << name << ": " << err;
    }
  }
}

TEST(Help, ListsEveryOptionOnOneLineAsTheReadmeTableDoes) {
  std::ifstream f(HUB_README);
  std::stringstream readme;
  readme << f.rdbuf();
  const std::string help = HelpText();
  for (const OptionHelp& h : OptionTable()) {
    size_t at = help.find(std::string("  ") + h.form + " ");
    ASSERT_NE(at, std::string::npos) << h.form;
    EXPECT_NE(help.find(std::string(h.meaning) + "\n", at), std::string::npos) << h.form;
    // The README's table quotes each form, with '|' escaped for Markdown and
    // each name of "-h, --help" quoted on its own.
    std::string quoted = "`";
    for (const char* c = h.form; *c; ++c) {
      if (*c == '|') {
        quoted += "\\|";
      } else if (c[0] == ',' && c[1] == ' ') {
        quoted += "`, `";
        ++c;
      } else {
        quoted += *c;
      }
    }
    quoted += '`';
    EXPECT_NE(readme.str().find(quoted), std::string::npos) << "README lacks " << quoted;
  }
}

}  // namespace
}  // namespace hub::pc::runner
