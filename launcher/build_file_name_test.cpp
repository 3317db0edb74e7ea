#include "launcher/build_file_name.h"

#include <gtest/gtest.h>

#include "launcher/testing/resident_rig.h"
#include "platform/machine/gates.h"
#include "platform/machine/scratch.h"

namespace hub::launcher {
namespace {

TEST(BuildFileName, JoinRule) {
  const std::string d62 = "C:\\" + std::string(58, 'D') + "\\";  // 62 characters
  struct Case {
    std::string name, dir;
    JoinStatus status;
    std::string path;
  } cases[] = {
      {"HUBMain.EXE", "C:\\HUB\\EXE\\", JoinStatus::Ok, "C:\\HUB\\EXE\\HUBMain.EXE"},
      {"TEMPLATE\\HUB.CFG", "C:\\PROJ\\", JoinStatus::Ok, "C:\\PROJ\\TEMPLATE\\HUB.CFG"},
      {"\\TOOLS\\X.EXE", "C:\\HUB\\EXE\\", JoinStatus::Ok, "\\TOOLS\\X.EXE"},
      {".\\X.EXE", "C:\\HUB\\EXE\\", JoinStatus::Ok, ".\\X.EXE"},
      {"..\\X.EXE", "C:\\HUB\\EXE\\", JoinStatus::Ok, "..\\X.EXE"},
      {"D:X.EXE", "C:\\HUB\\EXE\\", JoinStatus::Ok, "D:X.EXE"},
      {"X.EXE", "C:", JoinStatus::Ok, "C:X.EXE"},
      {"DRV.DRV", "C:\\HUB\\TEST", JoinStatus::Ok, "C:\\HUB\\TESTDRV.DRV"},  // no separator added
      {"AB:", "C:\\", JoinStatus::Ok, "C:\\AB:"},                            // only the second character counts
      {"AB", d62, JoinStatus::Ok, d62 + "AB"},                               // 64 characters fit
      {"ABC", d62, JoinStatus::TooLong, ""},                                 // 65 do not
      {"\\" + std::string(64, 'N'), "C:\\", JoinStatus::TooLong, ""},
      {"", "C:\\HUB\\", JoinStatus::EmptyName, ""},
  };
  for (const Case& c : cases) {
    std::string path = "unchanged";
    EXPECT_EQ(JoinFileName(c.name, c.dir, &path), c.status) << c.name << " in " << c.dir;
    if (c.status == JoinStatus::Ok) {
      EXPECT_EQ(path, c.path) << c.name;
    } else {
      EXPECT_EQ(path, "unchanged") << c.name;
    }
  }
}

// The far entry through its gate: DS:SI name, ES:DI directory, result in
// the path buffer, every register as it was.
TEST(BuildFileName, FarEntryKeepsRegistersAndFillsThePathBuffer) {
  pc::testing::TestMachine m;
  testing::LauncherBlocks b = testing::MakeLauncherBlocks();
  pc::Scratch name(32), dir(32);
  pc::Regs r;
  r.ds = pc::Scratch::PutString(name, "HUB.CFG").seg;
  r.si = name.ptr().off;
  r.es = pc::Scratch::PutString(dir, "C:\\P\\TEMPLATE\\").seg;
  r.di = dir.ptr().off;
  r.ax = 0x1111;
  r.bx = 0x2222;
  const pc::Regs before = r;
  std::memset(ResidentAt(b.resident).pathBuffer, 'x', kPathBufferSize);
  pc::FarCall(pc::FarPtr(b.resident, kBuildFileNameGateOffset), r, {});
  EXPECT_EQ(std::string(ResidentAt(b.resident).pathBuffer), "C:\\P\\TEMPLATE\\HUB.CFG");
  EXPECT_EQ(r.ds, before.ds);
  EXPECT_EQ(r.si, before.si);
  EXPECT_EQ(r.es, before.es);
  EXPECT_EQ(r.di, before.di);
  EXPECT_EQ(r.ax, before.ax);
  EXPECT_EQ(r.bx, before.bx);
}

TEST(BuildFileName, EmptyNameAndOverlongPathEndTheCaller) {
  pc::testing::TestMachine m;
  testing::LauncherBlocks b = testing::MakeLauncherBlocks();
  EXPECT_EXIT(BuildFileName(b.resident, std::string(), "C:\\"), ::testing::ExitedWithCode(255), "");
  EXPECT_NE(m.ConsoleLog().find("\r\nFileName specified was null. Please Correct.\r\n"), std::string::npos);
  // A name and a directory that are each under 65 characters but together
  // overflow the buffer: nothing past the buffer is written.
  ResidentData& d = ResidentAt(b.resident);
  const uint8_t after = reinterpret_cast<uint8_t*>(&d.shellExec)[0];
  EXPECT_EXIT(BuildFileName(b.resident, std::string(40, 'N'), "C:\\" + std::string(40, 'D') + "\\"),
              ::testing::ExitedWithCode(10), "");
  EXPECT_NE(m.ConsoleLog().find("Environment variables must be SET before invoking DRELM:"), std::string::npos);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&d.shellExec)[0], after);
}

}  // namespace
}  // namespace hub::launcher
