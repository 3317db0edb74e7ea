// User buttons: the design-name placeholder both ways, the in-place writes
// kept to the areas the image holds, Clear, and the dialog's OK and Cancel.
#include "shell/screens/user_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "shell/screens/action_position.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/run_executor.h"
#include "shell/screens/testing/shell_rig.h"

namespace hub::shell {
namespace {

using testing::ImageFixture;
using testing::ShellRig;
using ui::testing::UiRig;
constexpr FarPtr kNil{0, 0xFFFF};

// Each case expands the stored text and collapses the result of that same call, so it follows a
// text through the dialog and back without typing.
TEST(DesignNamePlaceholder, ExpandAndCollapse) {
  ShellRig rig;
  struct Case {
    const char* design;
    std::string stored;
    size_t width;
    std::string shown;
    bool had;
    std::string storedBack;  // after collapsing what was shown
  };
  // Some cases do not come back as stored. Only the first AMP of two turns into "?" again; the
  // name cut to "AM" is no longer found; an empty name leaves nothing to look for. "amp.sch" stays
  // because case counts, and LONGDESIGN comes back because both ways use its first eight letters.
  const Case cases[] = {
      {"AMP", "?.SCH /X", 61, "AMP.SCH /X", true, "?.SCH /X"},
      {"AMP", "-o ?.NET ?.SCH", 61, "-o AMP.NET AMP.SCH", true, "-o ?.NET AMP.SCH"},
      {"AMP", "plain", 61, "plain", false, "plain"},
      {"AMP", "amp.sch", 61, "amp.sch", false, "amp.sch"},
      {"AMP", std::string(59, 'x') + "?", 61, std::string(59, 'x') + "AM", true, std::string(59, 'x') + "AM"},
      {"LONGDESIGN", "?", 61, "LONGDESI", true, "?"},
      {"", "?.SCH", 61, ".SCH", true, ".SCH"},
  };
  for (const Case& c : cases) {
    SetDesignName(c.design);
    std::string text = c.stored;
    EXPECT_EQ(ExpandDesignName(text, c.width), c.had) << c.stored;
    EXPECT_EQ(text, c.shown) << c.stored;
    CollapseDesignName(text);
    EXPECT_EQ(text, c.storedBack) << c.stored;
  }
}

// A user button whose areas are exactly as long as the test gives them,
// each followed by a guard byte.
struct UserButtonFixture {
  // Holds one category with as many buttons as the position asks for; the tested one is the last
  // of them. Label, RUN statement and HELP statement lie one after the other in the image, so a
  // write that is too long hits a guard or the next statement.
  ImageFixture image;
  FarPtr category, button, label, help, run;
  FarPtr labelGuard, helpGuard;
  UserButtonFixture(const std::string& labelArea, const std::string& helpArea, const std::string& command,
                    bool withHelp = true, unsigned position = 1) {
    label = image.Put(labelArea);
    // The guard must not be zero, or it would be counted as one more NUL of the label area.
    labelGuard = image.Put("\xEE");
    // Three bytes come before the command (RUN, invocation, screen mode), so its 128-byte area
    // starts at run + 3.
    run = image.Put(testing::RunBytes(command, 0x8E, -1, 0xAD) + testing::kEndByte);
    FarPtr extras = kNil;
    if (withHelp) {
      // The pointer is to the HELP byte itself; the name area starts at help + 1. Without HELP
      // both help pointers keep their defaults and must not be read.
      help = image.Put("\x9A" + helpArea);
      helpGuard = image.Put(std::string(1, testing::kEndByte));
      extras = image.List({help});
    }
    FarPtr next = kNil;
    // Built from the last button to the first, because each record needs the address of the one
    // after it. For position 3 the first pass makes the tested button with a NIL next, and after
    // the third pass next points to the head of the list.
    for (unsigned i = position; i >= 1; --i) {
      ImageFixture::ButtonSpec fields;
      fields.kind = 1;
      fields.next = next;
      fields.mainAction = image.List({run});
      fields.extraActions = extras;
      next = image.Button(fields);
      if (i == position) {
        button = next;
        // ButtonSpec has no label, so it is set in the finished record.
        lib::ButtonRecordAt(button).label = label;
      }
    }
    category = image.Category("User", next, kNil);
    // The bound image reaches to the last byte added, so this has to come after everything is put
    // in.
    image.Bind();
  }
  const HubDataImage img() const { return image.image(); }
  std::string Label() const { return pc::PeekString(label, 40); }
  std::string Command() const { return pc::PeekString(run + 3, 128); }
};

TEST(UserButtonAreas, WritesKeepToTheAreas) {
  ShellRig rig;
  SetDesignName("AMP");
  struct Case {
    const char* what;
    std::string labelArea, helpArea;
    UserButtonTexts texts;
    std::string label, help, command;
  };
  // An empty label with 24 bytes of room, the same length as the first case's "Old" and its 21
  // NULs.
  const std::string full24(24, '\0');
  // The expected cuts follow from the area sizes. A 24-byte label area is held to 22 bytes, so 21
  // characters stay; 5 bytes keep the four of "Make" and a NUL; 4 bytes of help keep "LON" and a
  // NUL. Short areas with NULs inside are given with their length, since a plain literal would end
  // at the first NUL.
  const Case cases[] = {
      {"two lines in a full area", "Old" + std::string(21, '\0'), "OLD.HLP" + std::string(6, '\0'),
       {"Make", "All", true, "MAKE.HLP", "MAKE.BAT", "?"}, "Make/All", "MAKE.HLP", "MAKE.BAT ?"},
      {"an empty bottom line writes no slash", full24, std::string(13, '\0'), {"Make", "", true, "", "M", ""}, "Make",
       "", "M "},
      {"the label cut to 22 bytes", full24, std::string(13, '\0'),
       {"0123456789", "ABCDEFGHIJKL", true, "", "M", ""}, "0123456789/ABCDEFGHIJ", "", "M "},
      {"a short label area keeps its end", std::string("Mk\0\0\0", 5), std::string(13, '\0'),
       {"Make", "All", true, "X", "M", ""}, "Make", "X", "M "},
      {"a short help area keeps its end", full24, std::string("AB\0\0", 4), {"A", "", true, "LONGNAME.HLP", "M", ""},
       "A", "LON", "M "},
      {"a longer old help name is cleared", full24, "VERYLONG.HLP\0", {"A", "", true, "X.H", "M", ""}, "A", "X.H",
       "M "},
  };
  for (const Case& c : cases) {
    UserButtonFixture f(c.labelArea, c.helpArea, "OLD PARAMS");
    WriteUserButton(f.img(), f.button, c.texts);
    EXPECT_EQ(f.Label(), c.label) << c.what;
    EXPECT_EQ(pc::Peek8(f.labelGuard), 0xEE) << c.what << ": the byte after the label area";
    EXPECT_EQ(pc::PeekString(f.help + 1, 20), c.help) << c.what;
    EXPECT_EQ(pc::Peek8(f.helpGuard), 0x83) << c.what << ": the end token after the help area";
    EXPECT_EQ(f.Command(), c.command) << c.what;
    // Looks at the raw 128 bytes, because a string read stops at the first NUL and would not see a
    // rest of "OLD PARAMS" behind it.
    const uint8_t* area = pc::RealAt(f.run + 3, 128);
    EXPECT_EQ(std::string(area + c.command.size(), area + 128), std::string(128 - c.command.size(), '\0'))
        << c.what << ": no rest of the old command stays in the area";
    // Reads the written statement back through the interpreter, starting just after the RUN byte.
    // It must find one program and stop on the end byte; leftover command bytes would hold it up
    // before that.
    SetActionImage(f.img());
    StartActionCode(f.run + 1);
    const ProgramChain chain = ReadProgramChain(1);
    EXPECT_EQ(chain.programCount, 1u) << c.what;
    EXPECT_EQ(PeekActionByte(), 0x83) << c.what << ": the statement ends at its separator";
    // Goes over the whole original help area: each byte must be a character of the new name or a
    // NUL.
    EXPECT_EQ(std::string(pc::RealAt(f.help + 1, c.helpArea.size()),
                          pc::RealAt(f.help + 1, c.helpArea.size()) + c.helpArea.size())
                  .find_first_not_of(std::string(c.help) + '\0'),
              std::string::npos)
        << c.what << ": nothing of the old name left";
  }
}

// The label has two slashes and the command three blanks before its parameters, so both splits are
// tested on more than one separator. The "?" stays as it is, since reading does not expand it.
TEST(UserButtonAreas, ReadsTheTexts) {
  ShellRig rig;
  UserButtonFixture f("Make/All/Now" + std::string(12, '\0'), "MAKE.HLP" + std::string(5, '\0'),
                      "MAKE.BAT   -f ?.MAK /X");
  const UserButtonTexts t = ReadUserButton(f.img(), f.button);
  EXPECT_EQ(t.top, "Make");
  EXPECT_EQ(t.bottom, "All/Now") << "further slashes stay in the bottom line";
  EXPECT_TRUE(t.hasHelp);
  EXPECT_EQ(t.help, "MAKE.HLP");
  EXPECT_EQ(t.command, "MAKE.BAT");
  EXPECT_EQ(t.parameters, "-f ?.MAK /X");
  UserButtonFixture none("Make" + std::string(20, '\0'), "", "X", false);
  EXPECT_FALSE(ReadUserButton(none.img(), none.button).hasHelp);
}

// The label's number comes from the place in the list, so the fixture puts position - 1 buttons
// before the tested one. The 4-byte area has room for "Use" and a NUL.
TEST(UserButtonClear, NumberAndEmptyCommand) {
  ShellRig rig;
  struct Case {
    unsigned position;
    std::string labelArea;
    std::string label;
  };
  const Case cases[] = {
      {3, "Make/All" + std::string(16, '\0'), "User 3"},
      {1, "Make/All" + std::string(16, '\0'), "User 1"},
      {12, "Make/All" + std::string(16, '\0'), "User 12"},
      {3, std::string("Mk\0\0", 4), "Use"},
  };
  for (const Case& c : cases) {
    UserButtonFixture f(c.labelArea, "MAKE.HLP" + std::string(5, '\0'), "MAKE.BAT -f x", true, c.position);
    EXPECT_EQ(ClearUserButton(f.img(), f.category, f.button), kResultUserButtonChanged);
    EXPECT_EQ(f.Label(), c.label);
    EXPECT_EQ(pc::Peek8(f.labelGuard), 0xEE);
    EXPECT_EQ(f.Command(), "") << "the command is empty";
    const uint8_t* area = pc::RealAt(f.run + 3, 128);
    // Compares all 128 bytes, as an empty string alone would only show that the first one is NUL.
    EXPECT_EQ(std::string(area, area + 128), std::string(128, '\0'))
        << "no rest of the old command stays in the area";
    EXPECT_EQ(pc::PeekString(f.help + 1, 20), "MAKE.HLP") << "the help stays";
  }
}

// The keys are queued before the call, because EditUserButton returns only after OK or Cancel.
// Focus starts on OK and moves by Tab to Cancel, the top line and then the bottom line, so the key
// lists depend on the order in which the dialog creates its objects.
TEST(UserButtonEdit, OkAndCancel) {
  ShellRig rig;
  SetDesignName("AMP");
  struct Case {
    const char* what;
    std::vector<const char*> keys;
    std::string typed;  // into the bottom line, after the keys
    bool withHelp;
    uint8_t result;
    std::string label, command;
  };
  const Case cases[] = {
      {"OK unchanged keeps the ? marks as stored", {"Home", "Enter"}, "", true, 6, "Make", "EDIT.EXE ?.SCH /X"},
      {"Cancel", {"Tab", "Enter"}, "", true, 0, "Make", "EDIT.EXE ?.SCH /X"},
      {"a bottom line typed", {"Tab", "Tab", "Tab", "Enter"}, "All", true, 6, "Make/All", "EDIT.EXE ?.SCH /X"},
      {"no HELP statement", {"Home", "Enter"}, "", false, 6, "Make", "EDIT.EXE ?.SCH /X"},
  };
  for (const Case& c : cases) {
    UserButtonFixture f("Make" + std::string(20, '\0'), "MAKE.HLP" + std::string(5, '\0'), "EDIT.EXE ?.SCH /X",
                        c.withHelp);
    // Read before the dialog runs, and only with a HELP statement, as the fixture's help pointer
    // is not set otherwise.
    const std::string extrasBefore = c.withHelp ? pc::PeekString(f.help + 1, 20) : "";
    for (const char* k : c.keys) UiRig::Keys({k});
    if (!c.typed.empty()) {
      UiRig::Type(c.typed);
      // Enter finishes the typed line, Home goes back to OK and the second Enter presses it.
      UiRig::Keys({"Enter", "Home", "Enter"});
    }
    EXPECT_EQ(EditUserButton(f.img(), f.button), c.result) << c.what;
    EXPECT_EQ(f.Label(), c.label) << c.what;
    // The dialog shows "AMP.SCH /X", but the image must hold "?.SCH /X" again after OK as well as
    // after Cancel.
    EXPECT_EQ(f.Command(), c.command) << c.what;
    if (c.withHelp) {
      EXPECT_EQ(pc::PeekString(f.help + 1, 20), extrasBefore) << c.what;
    }
  }
}

}  // namespace
}  // namespace hub::shell
