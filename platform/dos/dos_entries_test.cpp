// Delete, rename, attributes, make/remove/change directory and 47h.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/testing/dos_call_rig.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::testing {
namespace {

namespace fs = std::filesystem;

// C:\D holds F.TXT, RO.TXT (read-only), SUB\ with X.TXT, and EMPTY\.
struct Tree {
  TestMachine m;
  Tree() {
    m.WriteFile("D/F.TXT", "f");
    m.WriteFile("D/RO.TXT", "r");
    m.WriteFile("D/SUB/X.TXT", "x");
    fs::create_directories(m.HostPath("D/EMPTY"));
    chmod(m.HostPath("D/RO.TXT").c_str(), 0444);
  }
  bool Exists(const std::string& rel) const { return fs::exists(fs::symlink_status(m.HostPath(rel))); }
};

uint16_t Error(const Regs& r) { return r.carry() ? r.ax : 0; }

TEST(DosEntries, Delete) {
  Tree t;
  const struct {
    const char* path;
    uint16_t error;
  } cases[] = {
      {"D\\F.TXT", 0}, {"D\\F.TXT", 2}, {"D\\SUB", 5}, {"D\\RO.TXT", 5}, {"D\\*.TXT", 2},
      {"D\\NONE\\X.TXT", 3}, {"D\\NUL", 5}, {"Q:\\X", 0x0F},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(PathCall(0x4100, c.path)), c.error) << c.path;
  EXPECT_FALSE(t.Exists("D/F.TXT"));
  EXPECT_TRUE(t.Exists("D/RO.TXT"));
}

TEST(DosEntries, Rename) {
  Tree t;
  std::string error;
  fs::create_directories(fs::path(t.m.root()).parent_path() / "a");
  ASSERT_TRUE(dos::InsertDiskette('A', fs::path(t.m.root()).parent_path() / "a", 1440, false, &error)) << error;
  const struct {
    const char* from;
    const char* to;
    uint16_t error;
    const char* appears;  // host path that exists afterwards
  } cases[] = {
      {"D\\F.TXT", "D\\G.TXT", 0, "D/G.TXT"},
      {"D\\G.TXT", "D\\SUB\\MOVED.TXT", 0, "D/SUB/MOVED.TXT"},  // files may change directory
      {"D\\SUB\\MOVED.TXT", "D\\RO.TXT", 5, "D/SUB/MOVED.TXT"},  // the target exists
      {"D\\SUB\\MOVED.TXT", "d\\sub\\moved.txt", 5, "D/SUB/MOVED.TXT"},
      {"D\\NONE.TXT", "D\\NEW.TXT", 2, nullptr},
      {"D\\SUB\\MOVED.TXT", "D\\NODIR\\X.TXT", 3, "D/SUB/MOVED.TXT"},
      {"D\\SUB\\MOVED.TXT", "A:\\X.TXT", 0x11, "D/SUB/MOVED.TXT"},
      {"D\\SUB\\MOVED.TXT", "D\\NUL", 5, "D/SUB/MOVED.TXT"},
      {"D\\*.TXT", "D\\*.BAK", 2, nullptr},
      {"D\\RO.TXT", "D\\RO2.TXT", 0, "D/RO2.TXT"},
      {"D\\EMPTY", "D\\RENAMED", 0, "D/RENAMED"},  // a directory, where it is
      {"D\\RENAMED", "D\\SUB\\INSIDE", 5, "D/RENAMED"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Error(RenameCall(c.from, c.to)), c.error) << c.from << " -> " << c.to;
    if (c.appears) {
      EXPECT_TRUE(t.Exists(c.appears)) << c.appears;
    }
  }
  EXPECT_FALSE(t.Exists("D/F.TXT"));
  EXPECT_FALSE(t.Exists("D/EMPTY"));
  // A directory that holds the drive's current directory keeps its name.
  ASSERT_EQ(Error(PathCall(0x3B00, "D\\SUB")), 0);
  EXPECT_EQ(Error(RenameCall("\\D\\SUB", "\\D\\SUB2")), 5);
  EXPECT_EQ(Error(RenameCall("\\D", "\\E")), 5);
  EXPECT_EQ(Error(RenameCall("\\D\\RENAMED", "\\D\\AGAIN")), 0);
}

TEST(DosEntries, Attributes) {
  Tree t;
  const struct {
    const char* path;
    uint16_t error;
    uint16_t attributes;
  } get[] = {
      {"D\\F.TXT", 0, 0x20}, {"D\\RO.TXT", 0, 0x21}, {"D\\SUB", 0, 0x10}, {"D\\NONE", 2, 0}, {"D\\NONE\\X", 3, 0},
  };
  for (const auto& g : get) {
    const Regs r = PathCall(0x4300, g.path);
    EXPECT_EQ(Error(r), g.error) << g.path;
    if (!g.error) {
      EXPECT_EQ(r.cx, g.attributes) << g.path;
    }
  }
  // Read-only is the owner's write bit.
  EXPECT_EQ(Error(PathCall(0x4301, "D\\F.TXT", 0x21)), 0);
  struct stat st {};
  stat(t.m.HostPath("D/F.TXT").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(Open("D\\F.TXT", 2), -5);
  EXPECT_EQ(Error(PathCall(0x4100, "D\\F.TXT")), 5);
  EXPECT_EQ(Error(PathCall(0x4301, "D\\F.TXT", 0x20)), 0);
  stat(t.m.HostPath("D/F.TXT").c_str(), &st);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  const int h = Open("D\\F.TXT", 2);
  EXPECT_GE(h, 0);
  // Hidden and system are accepted; volume and directory are not attributes one sets.
  EXPECT_EQ(Error(PathCall(0x4301, "D\\F.TXT", 0x06)), 0);
  EXPECT_EQ(Error(PathCall(0x4301, "D\\F.TXT", 0x10)), 5);
  EXPECT_EQ(Error(PathCall(0x4301, "D\\F.TXT", 0x08)), 5);
  EXPECT_EQ(Error(PathCall(0x4301, "D\\NONE", 0)), 2);
  EXPECT_EQ(Error(PathCall(0x4302, "D\\F.TXT")), 1);
}

TEST(DosDirectories, MakeAndRemove) {
  Tree t;
  const struct {
    uint16_t ax;
    const char* path;
    uint16_t error;
  } cases[] = {
      {0x3900, "D\\NEW", 0},          {0x3900, "D\\NEW", 5},         {0x3900, "D\\F.TXT", 5},
      {0x3900, "D\\NONE\\NEW", 3},    {0x3900, "\\", 5},              {0x3900, "D\\BAD|NAME", 3},
      {0x3900, "D\\NUL", 5},          {0x3A00, "D\\NEW\\", 0},       {0x3A00, "D\\NEW", 3},
      {0x3A00, "D\\SUB", 5},          {0x3A00, "D\\F.TXT", 3},       {0x3A00, "D\\NONE", 3},
      {0x3A00, "\\", 0x10},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(PathCall(c.ax, c.path)), c.error) << std::hex << c.ax << " " << c.path;
  EXPECT_TRUE(t.Exists("D/SUB/X.TXT"));
  // The current directory of a drive cannot be removed, also when named relatively.
  ASSERT_EQ(Error(PathCall(0x3B00, "D\\EMPTY")), 0);
  EXPECT_EQ(Error(PathCall(0x3A00, ".")), 0x10);
  EXPECT_EQ(Error(PathCall(0x3A00, "C:\\D\\EMPTY")), 0x10);
  ASSERT_EQ(Error(PathCall(0x3B00, "..")), 0);
  EXPECT_EQ(Error(PathCall(0x3A00, "EMPTY")), 0);
  // A host file DOS cannot see still keeps a directory from being empty.
  t.m.WriteFile("D/SUB2/not a dos name", "");
  EXPECT_EQ(Error(PathCall(0x3A00, "SUB2")), 5);
}

std::string CurrentDirectory(uint8_t dl, uint16_t* error) {
  Scratch buf(64);
  Regs r;
  r.ax = 0x4700;
  r.dx = dl;
  r.ds = buf.ptr().seg;
  r.si = buf.ptr().off;
  dos::Dos(r);
  *error = Error(r);
  return PeekString(buf.ptr(), 64);
}

TEST(DosDirectories, ChangeAndGetCurrent) {
  Tree t;
  t.m.WriteFile("D/SUB/DEEPER/Y.TXT", "y");
  uint16_t error = 0;
  EXPECT_EQ(CurrentDirectory(0, &error), "");
  const struct {
    const char* path;
    uint16_t error;
    const char* current;  // 47h afterwards
  } cases[] = {
      {"d\\sub\\deeper", 0, "D\\SUB\\DEEPER"},
      {"..", 0, "D\\SUB"},
      {"\\", 0, ""},
      {"D\\SUB\\", 0, "D\\SUB"},
      {"NONE", 3, "D\\SUB"},
      {"X.TXT", 3, "D\\SUB"},
      {"C:\\D", 0, "D"},
      {"Q:\\", 0x0F, "D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Error(PathCall(0x3B00, c.path)), c.error) << c.path;
    EXPECT_EQ(CurrentDirectory(0, &error), c.current) << c.path;
    EXPECT_EQ(CurrentDirectory(3, &error), c.current) << c.path;
  }
  EXPECT_GE(Open("SUB\\X.TXT"), 0);  // relative to the new directory
  CurrentDirectory(5, &error);
  EXPECT_EQ(error, 0x0F);
  // Changing another drive's directory leaves the current drive alone.
  std::string message;
  const fs::path a = fs::path(t.m.root()).parent_path() / "a";
  fs::create_directories(a / "DIR");
  ASSERT_TRUE(dos::InsertDiskette('A', a, 720, false, &message)) << message;
  EXPECT_EQ(Error(PathCall(0x3B00, "A:\\DIR")), 0);
  EXPECT_EQ(CurrentDirectory(1, &error), "DIR");
  EXPECT_EQ(dos::State().currentDrive, 2);
}

}  // namespace
}  // namespace hub::pc::testing
