// HUBMAIN's start-up pieces: the tail's switches, the design argument and the
// directory's name, the initial design directory with its fallbacks and its
// drive, and the key loop's HOME count.
#include "shell/screens/shell_startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "platform/runtime/dos_calls.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/main_screen.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/key_names.h"

namespace hub::shell {
namespace {

using testing::ShellRig;

// Covers either letter case, a switch behind other text, the optional blank after /M and a tail
// without a switch.
TEST(ShellStartup, Switches) {
  struct Case {
    const char* tail;
    TailSwitches::Kind kind;
    const char* argument;
  };
  // Two rows show the limits of the scan: "/mACME.VDT /A" stops at the first switch and never
  // reports /A, and "AMP /" has no letter after its slash.
  const Case cases[] = {
      {"", TailSwitches::kNone, ""},
      {"AMP", TailSwitches::kNone, ""},
      {"/A", TailSwitches::kMergeAll, ""},
      {"AMP /v", TailSwitches::kVersionFile, ""},
      {"/M ACME.VDT", TailSwitches::kMergeOne, "ACME.VDT"},
      {"/mACME.VDT /A", TailSwitches::kMergeOne, "ACME.VDT"},
      {"AMP /X rest", TailSwitches::kUnknown, "AMP /X"},
      {"/x", TailSwitches::kUnknown, "/x"},
      {"AMP /", TailSwitches::kNone, ""},
  };
  for (const Case& c : cases) {
    const TailSwitches s = ScanSwitches(c.tail);
    EXPECT_EQ(s.kind, c.kind) << c.tail;
    EXPECT_EQ(s.argument, c.argument) << c.tail;
  }
}

TEST(ShellStartup, DesignArgumentAndDirectoryName) {
  struct Arg {
    const char* tail;
    const char* design;
  };
  // "MYDESIGN1" has nine characters and loses its last; a tail of blanks gives an empty argument,
  // just as an empty tail does.
  for (const Arg& a : {Arg{"", ""}, Arg{"AMP", "AMP"}, Arg{" AMP XYZ", "AMP"}, Arg{"MYDESIGN1", "MYDESIGN"},
                       Arg{"   ", ""}}) {
    EXPECT_EQ(DesignArgument(a.tail), a.design) << a.tail;
  }
  struct Dir {
    const char* dir;
    const char* name;
  };
  // The root gives an empty name, a trailing backslash is ignored, and the 16 characters of
  // "AVERYLONGDIRNAME" are cut to 12.
  for (const Dir& d : {Dir{"\\PROJECTS\\amp", "AMP"}, Dir{"\\", ""}, Dir{"\\A\\B\\", "B"},
                       Dir{"\\X\\AVERYLONGDIRNAME", "AVERYLONGDIR"}}) {
    EXPECT_EQ(DesignNameOfDirectory(d.dir), d.name) << d.dir;
  }
}

TEST(ShellStartup, InitialDesignDirectory) {
  ShellRig rig;
  // The files themselves do not matter; they make the two directories exist. MISSING gets none,
  // which forces the fallback.
  rig.WriteFile("PROJ/AMP/X", "");
  rig.WriteFile("PROJ/TEMPLATE/X", "");
  struct Case {
    const char* design;
    const char* name;
    const char* directory;
  };
  const Case cases[] = {
      {"AMP", "AMP", "PROJ\\AMP"},
      {"amp", "AMP", "PROJ\\AMP"},
      {"MISSING", "TEMPLATE", "PROJ\\TEMPLATE"},
  };
  for (const Case& c : cases) {
    // Back to the root before each case, so that a directory entered by the previous case cannot
    // make this one pass.
    pc::DosChangeDirectory("C:\\");
    SetDesignName(c.design);
    EnterInitialDesign();
    // The lower-case "amp" must come back as "AMP", and the failed "MISSING" as the fallback's
    // name.
    EXPECT_STREQ(DesignName(), c.name) << c.design;
    std::string dir;
    pc::DosCurrentDirectory(pc::DosCurrentDrive(), &dir);
    EXPECT_EQ(dir, c.directory) << c.design;
  }
}

// Changing to a directory on another drive does not select that drive in DOS, so this fails if
// EnterInitialDesign leaves out its own drive selection.
TEST(ShellStartup, TheProjectsDriveIsSelected) {
  ShellRig rig;
  rig.WriteFile("PROJ/TEMPLATE/X", "");
  pc::DosSelectDrive(3);  // D:, where the start directory might be
  SetDesignName("TEMPLATE");
  EnterInitialDesign();
  EXPECT_EQ(pc::DosCurrentDrive(), 2) << "C:, DRELMPROJ's drive";
}

// With neither directory present both attempts fail. The message names TEMPLATE, not NONE, because
// the design name is replaced before the second attempt.
TEST(ShellStartup, NoTemplateIsFatal) {
  ShellRig rig;
  SetDesignName("NONE");
  EXPECT_SHELL_ENDS(rig, EnterInitialDesign(), 19, "Unable to set to initial project: TEMPLATE");
}

TEST(ShellStartup, ThirteenHomes) {
  ShellRig rig;
  testing::ImageFixture image;
  // The smallest layout HOME can work on, one button in one category on one screen, built from the
  // inside out because each record needs the address of the one it holds.
  const pc::FarPtr button = image.Button({});
  const pc::FarPtr category = image.Category("Editors", button, {0, 0xFFFF});
  const pc::FarPtr screen = image.Screen("Main", {0, 0xFFFF}, {0, 0xFFFF}, category, {0, 0xFFFF});
  image.Header(screen, screen);
  LayOutScreens(image.image());
  PrepareMainScreen();
  for (int i = 1; i <= 12; ++i) HandleMainKey(ui::kKeyHome);
  EXPECT_EQ(HomeCount(), 12u);
  HandleMainKey(ui::kKeyTab);
  EXPECT_EQ(HomeCount(), 0u) << "a twelfth HOME then Tab starts over";
  for (int i = 1; i <= 12; ++i) HandleMainKey(ui::kKeyHome);
  // Queued beforehand, because the message box reads its keys inside the HandleMainKey call that
  // follows.
  ui::testing::UiRig::Keys({"Home", "Enter"});  // the message box's OK
  HandleMainKey(ui::kKeyHome);
  EXPECT_EQ(HomeCount(), 0u) << "the thirteenth shows the message and starts over";
}

}  // namespace
}  // namespace hub::shell
