#include "lib/file_name_parts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace hub::lib {
namespace {

std::string Field(const char* f, size_t width) { return std::string(f, strnlen(f, width)); }

TEST(SplitFileName, DriveDirectoryNameAndExtension) {
  struct Case {
    std::string path, drive, directory, name, extension;
  } cases[] = {
      {"c:\\hub\\designs\\amp.sch", "C:", "\\hub\\designs\\", "amp", ".sch"},
      {"README", "", "", "README", ""},
      {"ABCDEFGH", "", "", "ABCDEFGH", ""},
      {"LONGNAME12.TXT", "", "", "LONGNAME", ".TXT"},
      {"FILE.HTML", "", "", "FILE", ".HTM"},
      {"A:", "A:", "", "", ""},
      {"b:NAME.X", "B:", "", "NAME", ".X"},
      {"\\DIR\\", "", "\\DIR\\", "", ""},
      {"DIR\\SUB.D\\F", "", "DIR\\SUB.D\\", "F", ""},
      {"1:\\X", "", "1:\\", "X", ""},
      {"NAME.TAR.GZ", "", "", "NAME", ".TAR"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    FileNameParts p;
    std::memset(&p, 'x', sizeof p);
    SplitFileName(c.path, p);
    EXPECT_EQ(Field(p.drive, 2), c.drive) << c.path;
    EXPECT_EQ(Field(p.directory, 64), c.directory) << c.path;
    EXPECT_EQ(Field(p.name, 8), c.name) << c.path;
    EXPECT_EQ(Field(p.extension, 4), c.extension) << c.path;
  }
}

TEST(SplitFileName, FieldsAreNulPaddedAndCutAtTheirWidth) {
  FileNameParts p;
  std::string longDir = "\\" + std::string(70, 'D') + "\\NAME.EXT";
  SplitFileName(longDir, p);
  EXPECT_EQ(std::string(p.directory, 64), "\\" + std::string(63, 'D'));
  EXPECT_EQ(std::string(p.name, 8), std::string("NAME\0\0\0\0", 8));
  EXPECT_EQ(std::string(p.extension, 4), ".EXT");
  // The text ends at its first NUL.
  SplitFileName(std::string_view("X:\\A.B\0\\C.D", 11), p);
  EXPECT_EQ(std::string(p.drive, 2), "X:");
  EXPECT_EQ(std::string(p.directory, 2), std::string("\\\0", 2));
  EXPECT_EQ(std::string(p.name, 2), std::string("A\0", 2));
  EXPECT_EQ(std::string(p.extension, 4), std::string(".B\0\0", 4));
}

}  // namespace
}  // namespace hub::lib
