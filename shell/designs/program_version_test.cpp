// Model libraries, version markers and VERSION.TXT: the marker search on
// program files, the model library directory from EMU.BCF, EMU_Clear's and
// GAT_Clear's copies with their dates, and the /V version file.
#include "shell/designs/program_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lib/exits.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/file_copy.h"
#include "shell/designs/model_libraries.h"
#include "shell/designs/testing/designs_rig.h"

namespace hub::shell {
namespace {

using testing::DesignsRig;
using testing::Stamp;

// The first line of each message box, in the order shown. OnBox is a plain function without
// captures, so its record and its choice of answer live at namespace scope.
std::vector<std::string> gSeen;
bool gCancel = false;
// Stands in for the user at each box: it records the text, then answers with the right button, or
// with the left one (Cancel) when gCancel is set.
void OnBox(std::string_view line1, std::string_view) {
  gSeen.emplace_back(line1);
  DesignsRig::Answer({gCancel ? testing::kLeft : testing::kRight});
}

class Versions : public ::testing::Test {
 protected:
  // Each test gets a new rig, an empty record and the OK answer, so no test depends on what
  // another left behind.
  void SetUp() override {
    rig_ = std::make_unique<DesignsRig>();
    gSeen.clear();
    gCancel = false;
    DesignBoxHook = OnBox;
  }
  void TearDown() override { DesignBoxHook = nullptr; }
  std::unique_ptr<DesignsRig> rig_;
};

// The two block cases place the marker by its offset. After 8190 filler bytes only "VE" falls in
// the first 8192-byte block and "RSION" in the second, so the match count must survive between
// calls. After 8185 bytes the marker ends exactly at the block's end, and the search for the quote
// starts in the next block.
TEST_F(Versions, MarkersInProgramFiles) {
  const std::string sixty(60, '6');
  struct Case {
    const char* what;
    std::string file;
    std::string want;
  } cases[] = {
      {"a marker", "MZ\x01\x02VERSION = \"2.1\" rest", "TOOL.EXE: 2.1"},
      {"no marker", "MZ nothing here VERSIO \"1.0\"", "This is a pre-HUB version of C:\\HUB\\EXE\\TOOL.EXE"},
      {"a restart skips the breaking byte", "VVERSION \"1\"", "This is a pre-HUB version of C:\\HUB\\EXE\\TOOL.EXE"},
      {"no quotes after it", "VERSION 3.0 and no quote", "TOOL.EXE: "},
      {"no closing quote", "VERSION \"3.0 to the end", "TOOL.EXE: 3.0 to the end"},
      {"60 characters keep 50", testing::Cat({"VERSION\"", sixty, "\""}), testing::Cat({"TOOL.EXE: ", sixty.substr(0, 50)})},
      {"across the 8192-byte block", std::string(8190, 'x') + "VERSION \"4.20\"", "TOOL.EXE: 4.20"},
      {"the quote across the block", std::string(8185, 'x') + "VERSION \"4.21\"", "TOOL.EXE: 4.21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSeen.clear();
    rig_->WriteFile("HUB/EXE/TOOL.EXE", c.file);
    // The argument "/X" must appear neither in the path opened nor in the message.
    EXPECT_EQ(ShowProgramVersion("TOOL.EXE /X"), 2);
    EXPECT_EQ(gSeen, std::vector<std::string>{c.want});
  }
}

TEST_F(Versions, ProgramPathsAndMissingPrograms) {
  rig_->WriteFile("TOOLS/T.EXE", "VERSION \"9\"");
  gSeen.clear();
  // A drive or a leading backslash makes the text a whole path, which is shown as given, without
  // the program directory in front.
  EXPECT_EQ(ShowProgramVersion("C:\\TOOLS\\T.EXE"), 2);
  EXPECT_EQ(ShowProgramVersion("\\TOOLS\\T.EXE arg"), 2);
  EXPECT_EQ(gSeen, (std::vector<std::string>{"C:\\TOOLS\\T.EXE: 9", "\\TOOLS\\T.EXE: 9"}));
  gSeen.clear();
  EXPECT_EQ(ShowProgramVersion("NONE.EXE"), 0);
  // A path too long for a file name is not cut to one that might exist.
  rig_->WriteFile(testing::Cat({"HUB/EXE/", std::string(8, 'L'), ".EXE"}), "VERSION \"x\"");
  // The name has 64 characters, and the program directory would add 11 more. The file of eight Ls
  // created above is what a shortened name would find, so a result of 0 shows that nothing was
  // cut. The message then carries the bare name.
  EXPECT_EQ(ShowProgramVersion(std::string(60, 'L') + ".EXE"), 0);
  EXPECT_EQ(gSeen[0], "C:\\HUB\\EXE\\NONE.EXE not found");
  EXPECT_EQ(gSeen[1], std::string(60, 'L') + ".EXE not found");
}

TEST(EmuBcf, ModelLibraryDirectory) {
  // Builds a file image of the given size with the directory text at offset 72, cut to what fits.
  // The filler is not zero, so a NUL after the text can come only from the case itself. At 139
  // bytes 67 remain for the field, at 140 all 68 do, which is the boundary the cases test.
  auto bcf = [](size_t size, const std::string& dir) {
    std::string b(size, '\x7F');
    b.replace(72, std::min(dir.size(), size - 72), dir.substr(0, size - 72));
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string want;
  } cases[] = {
      {"a directory", bcf(485, std::string("C:\\LIB\\") + '\0'), "C:\\LIB\\"},
      {"no NUL: 64 of the 68 characters", bcf(485, std::string(68, 'D')), std::string(64, 'D')},
      {"139 bytes: too short", bcf(139, std::string("C:\\LIB\\") + '\0'), ""},
      {"140 bytes", bcf(140, std::string("C:\\LIB\\") + '\0'), "C:\\LIB\\"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ModelLibraryDirOf(c.bytes), c.want) << c.what;
}

// The data file is copied before the index, which the case without PRIMITIV.NDX makes visible: the
// result is 0, yet MODEL.DAT is already the pristine one.
TEST_F(Versions, EmuClearCopiesThePristineLibraries) {
  struct Case {
    const char* what;
    bool cancel, bcf, primDat, primNdx;
    uint16_t result;
    std::string dat, ndx;  // MODEL.DAT and MODEL.NDX afterwards
  } cases[] = {
      {"Cancel changes nothing", true, true, true, true, 0, "used dat", "used ndx"},
      {"OK replaces both", false, true, true, true, 2, "pristine dat", "pristine ndx"},
      {"no PRIMITIV.DAT: nothing copied", false, true, false, true, 0, "used dat", "used ndx"},
      {"no PRIMITIV.NDX: MODEL.DAT already replaced", false, true, true, false, 0, "pristine dat", "used ndx"},
      {"no EMU.BCF: the design directory", false, false, true, true, 2, "pristine dat", "pristine ndx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both directories are emptied for each case, so an EMU.BCF or a PRIMITIV file from the case
    // before cannot decide the result.
    std::filesystem::remove_all(rig_->HostPath("PROJ/ALPHA"));
    std::filesystem::remove_all(rig_->HostPath("LIB"));
    std::filesystem::create_directories(rig_->HostPath("PROJ/ALPHA"));
    ASSERT_EQ(pc::DosChangeDirectory("C:\\PROJ\\ALPHA"), 0);
    const std::string lib = c.bcf ? "LIB/" : "PROJ/ALPHA/";
    if (c.bcf) {
      // The zero filler ends the directory text, whose 7 characters start at offset 72.
      std::string b(485, '\0');
      b.replace(72, 7, "C:\\LIB\\");
      rig_->WriteFile("PROJ/ALPHA/EMU.BCF", b);
    }
    rig_->WriteFile(lib + "MODEL.DAT", "used dat");
    rig_->WriteFile(lib + "MODEL.NDX", "used ndx");
    if (c.primDat) rig_->WriteFile(lib + "PRIMITIV.DAT", "pristine dat");
    if (c.primNdx) rig_->WriteFile(lib + "PRIMITIV.NDX", "pristine ndx");
    // DOS file times count seconds in steps of two, so an even value can be compared exactly after
    // the copy.
    if (c.primDat) DesignsRig::SetStamp(rig_->HostPath(lib + "PRIMITIV.DAT"), {1990, 1, 2, 3, 4, 6});
    gCancel = c.cancel;
    gSeen.clear();
    EXPECT_EQ(ClearSimModels(), c.result);
    EXPECT_EQ(gSeen.at(0), "WARNING:  This will clear the current MODEL.DAT and");
    EXPECT_EQ(rig_->ReadFile(lib + "MODEL.DAT"), c.dat);
    EXPECT_EQ(rig_->ReadFile(lib + "MODEL.NDX"), c.ndx);
    if (c.dat == "pristine dat") {
      // A replaced library must carry the date of its source and not the time of the copy.
      EXPECT_EQ(DesignsRig::StampOf(rig_->HostPath(lib + "MODEL.DAT")), (Stamp{1990, 1, 2, 3, 4, 6}));
    }
  }
  // GAT_Clear: its own texts and files, in the directory EMU.BCF names.
  std::string b(485, '\0');
  // The last case ran without EMU.BCF, so the file is written again here to point at LIB.
  b.replace(72, 7, "C:\\LIB\\");
  rig_->WriteFile("PROJ/ALPHA/EMU.BCF", b);
  rig_->WriteFile("LIB/DEGATSIM.LIB", "lib");
  rig_->WriteFile("LIB/DEGATSIM.NDX", "ndx");
  gCancel = false;
  gSeen.clear();
  EXPECT_EQ(ClearLogicSimModels(), 2);
  EXPECT_EQ(gSeen.at(0), "WARNING:  This will clear the current GATSIM.LIB and");
  EXPECT_EQ(rig_->ReadFile("LIB/GATSIM.LIB"), "lib");
  EXPECT_EQ(rig_->ReadFile("LIB/GATSIM.NDX"), "ndx");
}

TEST_F(Versions, ACopyThatCannotBeCreatedKeepsTheOldFile) {
  rig_->WriteFile("SRC.TXT", "new");
  rig_->WriteFile("DST.TXT", "old");
  // Every name the copy could be written under is taken.
  for (const char last : std::string("$0123456789"))
    std::filesystem::create_directories(rig_->HostPath(std::string("DST.$$") + last));
  // The destination is opened under a temporary name, so a failure there must leave DST.TXT with
  // its old contents.
  EXPECT_FALSE(CopyFileKeepDate("C:\\SRC.TXT", "C:\\DST.TXT"));
  EXPECT_EQ(gSeen, std::vector<std::string>{"Unable to open destination file"});
  EXPECT_EQ(rig_->ReadFile("DST.TXT"), "old");
  EXPECT_FALSE(CopyFileKeepDate("C:\\NONE.TXT", "C:\\DST.TXT"));
  // A missing source also fails, but without a box: the count still stands at the one message from
  // the first copy.
  EXPECT_EQ(gSeen.size(), 1u);
}

TEST_F(Versions, VersionFileIsExactly24Bytes) {
  // WriteVersionFile ends the program, so it runs in the child process of a death test. The file
  // it writes stays on disk, where the parent can read it.
  EXPECT_EXIT(WriteVersionFile(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(rig_->ReadFile("HUB/EXE/VERSION.TXT"), "HUBMAIN V4.20  05-JUN-92");
  DeleteVersionFile();
  EXPECT_FALSE(std::filesystem::exists(rig_->HostPath("HUB/EXE/VERSION.TXT")));
}

}  // namespace
}  // namespace hub::shell
