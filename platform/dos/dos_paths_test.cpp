// Names and the drive jail: case-insensitive lookup, upper-case creation,
// "..", host links and over-long names.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_paths.h"
#include "platform/testing/dos_call_rig.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::testing {
namespace {

namespace fs = std::filesystem;

// A C: tree with lower-case host names, and a folder beside the drive with
// links into it from inside.
struct JailFixture {
  TestMachine m;
  std::string outside;
  JailFixture() {
    m.WriteFile("docs/readme.txt", "inside");
    m.WriteFile("Mixed.Txt", "mixed");
    outside = fs::path(m.root()).parent_path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside + "/secret.txt") << "secret";
    fs::create_symlink(outside + "/secret.txt", m.HostPath("LINK.TXT"));
    fs::create_symlink(outside, m.HostPath("OUTDIR"));
  }
};

TEST(DosPaths, LookupAndTheJail) {
  JailFixture f;
  const std::string longName(130, 'A');
  const std::string deepDir = "\\DIRECTRY\\DIRECTRY\\DIRECTRY\\DIRECTRY\\DIRECTRY\\DIRECTRY\\DIRECTRY\\DIRECTRY";
  const struct {
    std::string path;
    int expected;  // >= 0: opens; else minus the DOS error
  } cases[] = {
      {"docs\\readme.txt", 0},
      {"C:\\DOCS\\README.TXT", 0},
      {"c:/Docs/ReadMe.Txt", 0},
      {"DOCS\\..\\DOCS\\.\\README.TXT", 0},
      {"MIXED.TXT", 0},
      {"..\\..\\..\\..\\DOCS\\README.TXT", -3},  // ".." above the root
      {"..\\OUTSIDE\\SECRET.TXT", -3},
      {"\\DOCS\\..\\..\\DOCS\\README.TXT", -3},
      {"LINK.TXT", -2},
      {"OUTDIR\\SECRET.TXT", -3},
      {longName, -3},
      {deepDir + "\\X.TXT", -3},
      {"DOCS\\README.TXT.BAK", -2},
      {"DOCS\\\\README.TXT", -3},
      {"1:\\X", -0x0F},
  };
  for (const auto& c : cases) {
    const int h = Open(c.path);
    if (c.expected >= 0) {
      EXPECT_GE(h, 0) << c.path;
      if (h >= 0) Close(uint16_t(h));
    } else {
      EXPECT_EQ(h, c.expected) << c.path;
    }
  }
}

TEST(DosPaths, NothingIsMadeThroughALink) {
  JailFixture f;
  EXPECT_EQ(Create("LINK.TXT"), -5);
  EXPECT_EQ(Create("OUTDIR\\NEW.TXT"), -3);
  EXPECT_EQ(PathCall(0x3900, "OUTDIR\\NEWDIR").ax, 3);
  EXPECT_EQ(PathCall(0x4100, "LINK.TXT").ax, 2);
  EXPECT_EQ(RenameCall("MIXED.TXT", "LINK.TXT").ax, 5);
  EXPECT_EQ(PathCall(0x3B00, "OUTDIR").ax, 3);
  std::ifstream secret(f.outside + "/secret.txt");
  std::string text;
  secret >> text;
  EXPECT_EQ(text, "secret");
  EXPECT_FALSE(fs::exists(f.outside + "/NEW.TXT"));
}

TEST(DosPaths, NewEntriesAreUpperCase) {
  TestMachine m;
  m.WriteFile("docs/keep", "");
  const int h = Create("docs\\newfile.txt");
  ASSERT_GE(h, 0);
  Close(uint16_t(h));
  EXPECT_TRUE(fs::exists(m.HostPath("docs/NEWFILE.TXT")));
  EXPECT_FALSE(PathCall(0x3900, "docs\\sub").carry());
  EXPECT_TRUE(fs::is_directory(m.HostPath("docs/SUB")));
  EXPECT_FALSE(RenameCall("docs\\newfile.txt", "docs\\renamed.txt").carry());
  EXPECT_TRUE(fs::exists(m.HostPath("docs/RENAMED.TXT")));
  // Lower-case host names keep their spelling when they are written.
  m.WriteFile("docs/lower.txt", "a");
  const int w = Create("DOCS\\LOWER.TXT");
  ASSERT_GE(w, 0);
  Close(uint16_t(w));
  EXPECT_TRUE(fs::exists(m.HostPath("docs/lower.txt")));
  EXPECT_FALSE(fs::exists(m.HostPath("docs/LOWER.TXT")));
}

TEST(DosPaths, NamesDifferingOnlyInCaseAreHiddenUnlessOneIsInUpperCase) {
  TestMachine m;
  m.WriteFile("dup.txt", "a");
  m.WriteFile("Dup.Txt", "b");
  EXPECT_EQ(Open("DUP.TXT"), -2);
  EXPECT_EQ(Create("DUP.TXT"), -5);
  EXPECT_EQ(m.ReadFile("dup.txt"), "a");
  EXPECT_EQ(m.ReadFile("Dup.Txt"), "b");
  m.WriteFile("two.txt", "c");
  m.WriteFile("TWO.TXT", "d");
  const int h = Open("two.txt");
  ASSERT_GE(h, 0);
  std::string data;
  Read(uint16_t(h), 10, &data);
  Close(uint16_t(h));
  EXPECT_EQ(data, "d");
}

// ".." above a drive's root is "path not found" for every call that takes a
// path, and nothing is made: not at the root, not anywhere else.
TEST(DosPaths, DotDotAboveTheRootIsPathNotFoundForEveryCall) {
  TestMachine m;
  m.WriteFile("IN.TXT", "in");
  m.WriteFile("SUB/F.TXT", "f");
  const struct {
    const char* name;
    uint16_t ax;
    const char* path;
  } cases[] = {
      {"open", 0x3D00, "..\\IN.TXT"},
      {"create", 0x3C00, "..\\X"},
      {"make directory", 0x3900, "..\\X"},
      {"change directory", 0x3B00, ".."},
      {"remove directory", 0x3A00, "\\SUB\\..\\..\\SUB"},
      {"delete", 0x4100, "..\\IN.TXT"},
      {"attributes", 0x4300, "C:\\..\\IN.TXT"},
      {"find first", 0x4E00, "..\\*.*"},
  };
  for (const auto& c : cases) {
    const Regs r = PathCall(c.ax, c.path);
    EXPECT_TRUE(r.carry()) << c.name;
    EXPECT_EQ(r.ax, 3) << c.name;
  }
  EXPECT_EQ(RenameCall("IN.TXT", "..\\X").ax, 3);
  EXPECT_EQ(RenameCall("..\\IN.TXT", "Y").ax, 3);
  for (const char* made : {"X", "Y"}) EXPECT_FALSE(fs::exists(m.HostPath(made))) << made;
  EXPECT_TRUE(fs::exists(m.HostPath("IN.TXT")));
  EXPECT_TRUE(fs::exists(m.HostPath("SUB/F.TXT")));
}

TEST(DosPaths, ResolvePathAndTheCurrentDirectory) {
  TestMachine m;
  m.WriteFile("work/sub/f.txt", "x");
  const dos::ResolvedPath p = dos::ResolvePath("work\\SUB\\F.TXT");
  EXPECT_EQ(p.error, 0);
  EXPECT_TRUE(p.exists);
  EXPECT_EQ(p.dosPath, "C:\\WORK\\SUB\\F.TXT");
  EXPECT_EQ(fs::path(p.host), fs::canonical(m.HostPath("work/sub/f.txt")));
  EXPECT_EQ(dos::ResolvePath("work\\NONE\\F.TXT").error, 3);
  const dos::ResolvedPath nul = dos::ResolvePath("WORK\\NUL.X");
  EXPECT_EQ(nul.device, dos::DeviceId::Nul);

  ASSERT_TRUE(dos::SetCurrentDirectory("C:\\WORK\\SUB"));
  EXPECT_EQ(fs::path(dos::CurrentHostDirectory()), fs::canonical(m.HostPath("work/sub")));
  EXPECT_EQ(dos::CurrentDosDirectory(), "C:\\WORK\\SUB");
  EXPECT_GE(Open("F.TXT"), 0);
  EXPECT_GE(Open("..\\SUB\\F.TXT"), 0);
  EXPECT_FALSE(dos::SetCurrentDirectory("C:\\WORK\\SUB\\F.TXT"));
  EXPECT_FALSE(dos::SetCurrentDirectory("C:\\NONE"));
}

}  // namespace
}  // namespace hub::pc::testing
