#include "platform/command/path_text.h"

#include <gtest/gtest.h>

namespace hub::pc::command {
namespace {

TEST(FileNames, SplitAndJoin) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  } cases[] = {
      {"A.TXT", "", "A.TXT"},     {"SUB\\*.TXT", "SUB\\", "*.TXT"}, {"C:X", "C:", "X"},
      {"C:\\", "C:\\", ""},       {"\\A\\B\\C", "\\A\\B\\", "C"},   {"", "", ""},
  };
  for (const Case& c : cases) {
    PathParts p = SplitPathName(c.path);
    EXPECT_EQ(p.dir, c.dir) << c.path;
    EXPECT_EQ(p.name, c.name) << c.path;
  }
  EXPECT_EQ(JoinPath("SUB", "A.TXT"), "SUB\\A.TXT");
  EXPECT_EQ(JoinPath("SUB\\", "A.TXT"), "SUB\\A.TXT");
  EXPECT_EQ(JoinPath("C:", "A.TXT"), "C:A.TXT");
  EXPECT_EQ(JoinPath("", "A.TXT"), "A.TXT");
}

TEST(FileNames, DirectoryFormsAndEverythingPatterns) {
  for (const char* p : {"", "C:", "C:\\", "SUB\\", ".", "..", "SUB\\..", "C:.."}) EXPECT_TRUE(IsDirectoryForm(p)) << p;
  for (const char* p : {"SUB", "A.TXT", "SUB\\A", ".X"}) EXPECT_FALSE(IsDirectoryForm(p)) << p;
  for (const char* p : {"*.*", "????????.???", "*.???", "*?.*"}) EXPECT_TRUE(MatchesEverything(p)) << p;
  for (const char* p : {"*", "*.TXT", "A*.*", "???????.???", ""}) EXPECT_FALSE(MatchesEverything(p)) << p;
}

TEST(FileNames, NameTemplates) {
  struct Case {
    const char* name;
    const char* pattern;
    const char* result;
  } cases[] = {
      {"A.TXT", "*.BAK", "A.BAK"},
      {"LETTER.DOC", "*.*", "LETTER.DOC"},
      {"LETTER.DOC", "??X*.*", "LEXTER.DOC"},
      {"A.TXT", "B", "B"},
      {"A.TXT", "*", "A"},
      {"README", "*.OLD", "README.OLD"},
      {"data.txt", "NEW?.*", "NEWA.TXT"},
      {"AB.C", "????????.???", "AB.C"},
      {"X.TXT", "Y.*", "Y.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyNameTemplate(c.name, c.pattern), c.result) << c.name << " " << c.pattern;
}

TEST(FileNames, FullPaths) {
  auto cwd = [](char drive) -> std::optional<std::string> {
    if (drive == 'C') return std::string("\\WORK\\SUB");
    if (drive == 'A') return std::string("\\");
    return std::nullopt;
  };
  struct Case {
    const char* path;
    const char* full;  // nullptr: no such drive, or above its root
  } cases[] = {
      {"A.TXT", "C:\\WORK\\SUB\\A.TXT"},
      {"..\\b.txt", "C:\\WORK\\B.TXT"},
      {"\\X\\.\\Y", "C:\\X\\Y"},
      {"..\\..", "C:\\"},
      {"..\\..\\..", nullptr},  // above the root
      {"A:FILE", "A:\\FILE"},
      {"a:\\d\\", "A:\\D"},
      {"C:", "C:\\WORK\\SUB"},
      {"", "C:\\WORK\\SUB"},
      {"Q:X", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> f = FullPath(c.path, 'C', cwd);
    if (!c.full) {
      EXPECT_FALSE(f) << c.path;
    } else {
      ASSERT_TRUE(f) << c.path;
      EXPECT_EQ(*f, c.full) << c.path;
    }
  }
}

}  // namespace
}  // namespace hub::pc::command
