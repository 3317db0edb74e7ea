// TYPIST.KEY: what a file of any length gives the working table and the
// baseline, the option bytes out of range, and the write through a
// temporary file.
#include "editor/key_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "editor/testing/program_rig.h"

namespace hub::typist {
namespace {

using testing::ProgramRig;

std::string Bytes(const KeyBindingTable& t) { return std::string(reinterpret_cast<const char*>(&t), sizeof t); }

TEST(KeyFile, ReadIntoWorkingTableAndBaseline) {
  const std::string defaults = Bytes(DefaultKeyBindingTable());
  std::string full = defaults;
  full[5] = '\x62';   // Bottom of file on F8
  full[50] = '\x00';  // prompt before replacing: No
  std::string badOptions = defaults;
  badOptions[48] = '\x02';  // no third direction
  badOptions[49] = '\x07';
  badOptions[53] = '\x05';
  badOptions[54] = '\x09';  // spare bytes are kept as read
  struct Case {
    const char* what;
    bool present;
    std::string file;
    std::string table;
  } cases[] = {
      {"no file keeps the defaults", false, "", defaults},
      {"a whole file", true, full, full},
      {"a short file fills its length", true, "\x01\x02\x03", std::string("\x01\x02\x03") + defaults.substr(3)},
      {"an empty file", true, "", defaults},
      {"a longer file gives its first 56 bytes", true, full + "extra", full},
      {"option bytes out of range are their defaults", true, badOptions,
       defaults.substr(0, 54) + "\x09" + defaults.substr(55)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig;
    if (c.present) rig.WriteFile("TYPIST.KEY", c.file);
    ReadKeyFile("C:\\TYPIST.KEY");
    EXPECT_EQ(Bytes(WorkingKeyTable()), c.table);
    EXPECT_EQ(Bytes(BaselineKeyTable()), c.table);
    EXPECT_FALSE(KeyTableChanged());
  }
}

TEST(KeyFile, WrittenWholeOrNotAtAll) {
  {
    ProgramRig rig;
    rig.WriteFile("TYPIST.KEY", "old");
    ReadKeyFile("C:\\TYPIST.KEY");
    WorkingKeyTable().options.dialogLastRow = 0;
    EXPECT_TRUE(KeyTableChanged());
    WriteKeyFile("C:\\TYPIST.KEY");
    const std::string written = rig.ReadFile("TYPIST.KEY");
    ASSERT_EQ(written.size(), 56u);
    EXPECT_EQ(written.substr(0, 3), "old");
    EXPECT_EQ(written[53], '\0');
    EXPECT_FALSE(std::filesystem::exists(rig.HostPath("TYPIST.$$$")));
  }
  {
    // The temporary file cannot be made: the old file stays as it was.
    ProgramRig rig;
    rig.WriteFile("TYPIST.KEY", "old");
    std::filesystem::create_directory(rig.HostPath("TYPIST.$$$"));
    WorkingKeyTable().keys[0] = 0x5B;
    WriteKeyFile("C:\\TYPIST.KEY");
    EXPECT_EQ(rig.ReadFile("TYPIST.KEY"), "old");
  }
  {
    ProgramRig rig;
    WriteKeyFile("");
    WriteKeyFile("C:\\TYPIST.KEY");
    EXPECT_EQ(rig.ReadFile("TYPIST.KEY"), Bytes(DefaultKeyBindingTable()));
  }
}

}  // namespace
}  // namespace hub::typist
