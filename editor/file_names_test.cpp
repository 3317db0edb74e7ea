/*
 * Checks how name parts are merged, how results are cut to fixed fields, and how full paths are
 * formed. The first two need only strings; the path test runs on a test machine, because its
 * results depend on the current drive and directory.
 */
#include "editor/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/dos_calls.h"
#include "platform/testing/machine_rig.h"

namespace hub::typist {
namespace {

TEST(MergeFileName, TakesEachPartFromTheNameOrTheFallback) {
  // A bare extension takes all else from the fallback, TYP.HLP takes only the drive and directory,
  // and "D:" changes the drive alone.
  struct Case {
    const char* name;
    const char* fallback;
    const char* result;
  } cases[] = {
      {".BAK", "X.TXT", "X.BAK"},
      {".BAK", "X.DOC", "X.BAK"},  // X.TXT and X.DOC share X.BAK
      {".BAK", "X", "X.BAK"},
      {".BAK", "X.BAK", "X.BAK"},
      {".BAK", "C:\\MY.DIR\\FILE", "C:\\MY.DIR\\FILE.BAK"},
      {".BAK", "MY.DIR\\X.TXT", "MY.DIR\\X.BAK"},
      {".BAK", "DIR/SUB/X.TXT", "DIR/SUB/X.BAK"},
      {".BAK", "A:X.TXT", "A:X.BAK"},
      {".BAK", "LONGFILENAME.TEXT", "LONGFILE.BAK"},
      {".BACKUP", "X.TXT", "X.BAC"},
      {"TYP.HLP", "C:\\HUB\\EXE\\TYPIST.EXE", "C:\\HUB\\EXE\\TYP.HLP"},
      {"TYP.HLP", "", "TYP.HLP"},
      {"D:", "C:\\X.TXT", "D:\\X.TXT"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeFileName(c.name, c.fallback), c.result) << c.name << " " << c.fallback;
  }
}

TEST(MergeFileName, FixedFieldsAreCutAndTerminatedWhenShorter) {
  char field[8];
  // The full result has 11 characters and is cut to 8, which leaves no room for a NUL, so
  // FieldText must read it.
  MergeFileName(".BAK", "C:\\AB\\X.TXT", field, sizeof field);
  EXPECT_EQ(FieldText(field, sizeof field), "C:\\AB\\X.");
  char wide[16];
  // The filler makes sure that the NUL after X.BAK was written by the call.
  std::fill(std::begin(wide), std::end(wide), '#');
  MergeFileName(".BAK", "X", wide, sizeof wide);
  EXPECT_STREQ(wide, "X.BAK");

  char joined[6];
  // The explicit length keeps the NUL and "zz" in the view, so the cut at the NUL is tested.
  ConcatStrings("abc", std::string_view("de\0zz", 5), joined, sizeof joined);
  EXPECT_EQ(FieldText(joined, sizeof joined), "abcde");
  ConcatStrings("abcd", "efgh", joined, sizeof joined);
  EXPECT_EQ(FieldText(joined, sizeof joined), "abcdef");
  char s[6] = "ab";
  AppendString(s, sizeof s, "cdefgh");
  EXPECT_EQ(FieldText(s, sizeof s), "abcdef");
  char full[3] = {'x', 'y', 'z'};
  AppendString(full, sizeof full, "more");  // already full: nothing fits
  EXPECT_EQ(FieldText(full, sizeof full), "xyz");
}

TEST(FullDosPath, OneFileOneName) {
  pc::testing::TestMachine m;
  // Asserted, since the paths below hold only while SUB is the current directory.
  ASSERT_EQ(pc::DosMakeDirectory("SUB"), 0);
  ASSERT_EQ(pc::DosChangeDirectory("SUB"), 0);
  EXPECT_EQ(FullDosPath("x.txt"), "C:\\SUB\\X.TXT");
  EXPECT_EQ(FullDosPath("c:x.txt"), "C:\\SUB\\X.TXT");
  EXPECT_EQ(FullDosPath("\\sub/x.txt"), "C:\\SUB\\X.TXT");
  EXPECT_EQ(FullDosPath("a:\\d\\x"), "A:\\D\\X");
}

}  // namespace
}  // namespace hub::typist
