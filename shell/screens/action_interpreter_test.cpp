// The action interpreter: statements and their results, the next screen,
// disabled buttons, the choices of buttons and screens, the INTERNAL table,
// and the malformed byte code that ends the program.
#include "shell/screens/action_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "shell/screens/action_position.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/run_executor.h"
#include "shell/screens/testing/shell_rig.h"

namespace hub::shell {
namespace {

using testing::DisplayBytes;
using testing::HelpBytes;
using testing::ImageFixture;
using testing::InternalBytes;
using testing::LastChain;
using testing::RunBytes;
using testing::ShellRig;
using testing::ShownBoxes;

const std::string kComma(1, testing::kCommaByte);
const std::string kEnd(1, testing::kEndByte);
constexpr FarPtr kNil{0, 0xFFFF};

// Two screens, "Main" and "Second", in the image.
struct Screens {
  FarPtr main, second;
};
Screens PutScreens(ImageFixture& image) {
  // Second is built first because Main takes its address as the last argument.
  const FarPtr second = image.Screen("Second", kNil, kNil, kNil, kNil);
  const FarPtr main = image.Screen("Main", kNil, kNil, kNil, second);
  image.Header(main, main);
  return {main, second};
}

std::vector<std::string> HelpTopicsShown() {
  std::vector<std::string> topics;
  // A box may carry its text in either field; name2 wins when it is filled. This puts help topics
  // and text file paths into one list that a case can compare.
  for (const testing::ShownBox& b : ShownBoxes()) topics.push_back(b.name2.empty() ? b.name1 : b.name2);
  return topics;
}

// 9 is higher than the results of the other statements, so it comes through the loop's maximum
// unchanged and shows that this body ran.
uint8_t ExitBody(const HubDataImage&, FarPtr) { return 9; }

// Each case checks the result, the next screen, the number of boxes and the commands run. In RUN
// a, RUN b, HELP x the chain gives 3 and the help 2, so the result is 3, while the help clears the
// keep flag and the next screen is NIL.
TEST(ActionInterpreter, StatementsResultsAndTheNextScreen) {
  ShellRig rig;
  ImageFixture image;
  const Screens screens = PutScreens(image);
  // The table is global, so this body stays plugged in for the tests that run later in the same
  // process.
  ASSERT_TRUE(PlugInternalCommand("Exit", ExitBody));
  struct Case {
    const char* what;
    std::string code;
    uint8_t result;
    bool nextIsSecond;  // else NIL
    unsigned boxes;
    std::vector<std::string> commands;
  } cases[] = {
      {"DISPLAY finds its screen", DisplayBytes("Second") + kEnd, 2, true, 0, {}},
      {"DISPLAY of a missing screen fails and stops the action", DisplayBytes("Third") + kComma + RunBytes("a") + kEnd,
       1, false, 0, {}},
      {"DISPLAY compares the name exactly", DisplayBytes("second") + kEnd, 1, false, 0, {}},
      {"HELP then RUN: the help, then the chain", HelpBytes("TOPIC") + kComma + RunBytes("a") + kEnd, 3, false, 1,
       {"A "}},
      {"RUN a, RUN b, HELP x: one chain, then the help",
       RunBytes("a") + kComma + RunBytes("b") + kComma + HelpBytes("X") + kEnd, 3, false, 1, {"A ", "B "}},
      {"HELP keeps no screen a DISPLAY found before", DisplayBytes("Second") + kComma + HelpBytes("T") + kEnd, 2,
       false, 1, {}},
      {"DISPLAY after HELP keeps its screen", HelpBytes("T") + kComma + DisplayBytes("Second") + kEnd, 2, true, 1,
       {}},
      {"INTERNAL in other letter case matches nothing", InternalBytes("exit") + kEnd, 0, false, 0, {}},
      {"INTERNAL after blanks runs its body", InternalBytes("  Exit") + kEnd, 9, false, 0, {}},
      {"an INTERNAL name no entry has", InternalBytes("Configure") + kEnd, 0, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorders are global too; without the reset a case would also see the boxes and commands
    // of the one before.
    LastChain() = {};
    ShownBoxes().clear();
    testing::ExpectBoxes(c.boxes);
    const FarPtr code = image.Put(c.code);
    // Starting at Main keeps three outcomes apart: Second was found, NIL was set, or the variable
    // was not touched.
    FarPtr next = screens.main;
    EXPECT_EQ(RunActionCode(image.image(), next, code), c.result);
    if (c.nextIsSecond) {
      EXPECT_EQ(next, screens.second);
    } else if (c.result == 1) {
      EXPECT_EQ(next, screens.main);  // a failed DISPLAY leaves the screen variable alone
    } else {
      EXPECT_TRUE(lib::IsNil(next));
    }
    EXPECT_EQ(ShownBoxes().size(), c.boxes);
    // For the failed DISPLAY followed by RUN, the empty list proves that the loop stopped before
    // the RUN.
    EXPECT_EQ(LastChain().commands, c.commands);
  }
}

// The kind decides how HELP and RUN behave: 1 is a user button, whose help is a file and whose
// programs go through the command processor. In the disabled case with HELP before RUN, the topic
// is shown and yet the result is 0, because meeting the RUN discards the 2 of the help.
TEST(ActionInterpreter, ButtonActionsTakeTheKindAndStopForADisabledButton) {
  ShellRig rig;
  ImageFixture image;
  PutScreens(image);
  struct Case {
    const char* what;
    uint8_t kind, enabled;
    std::string code;
    uint8_t result;
    std::vector<std::string> help;  // topics or files shown
    std::vector<std::string> commands;
  } cases[] = {
      {"a user button's HELP shows a text file", 1, 1, HelpBytes("NOTES.TXT") + kEnd, 2, {"C:\\HLP\\NOTES.TXT"}, {}},
      {"a user button's RUN goes through COMSPEC", 1, 1, RunBytes("e.exe") + kEnd, 4, {},
       {"C:\\COMMAND.COM /C E.EXE "}},
      {"a vendor button's RUN is a plain chain", 2, 1, RunBytes("e.exe") + kEnd, 3, {}, {"E.EXE "}},
      {"a disabled button runs no DISPLAY", 0, 0, DisplayBytes("Second") + kEnd, 0, {}, {}},
      {"nor RUN, after its HELP", 0, 0, HelpBytes("T") + kComma + RunBytes("a") + kEnd, 0, {"T"}, {}},
      {"HELP names are cut to 12 characters", 0, 1, HelpBytes("ABCDEFGHIJKLMN") + kEnd, 2, {"ABCDEFGHIJKL"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LastChain() = {};
    ShownBoxes().clear();
    testing::ExpectBoxes(unsigned(c.help.size()));
    ImageFixture::ButtonSpec fields;
    fields.kind = c.kind;
    fields.enabled = c.enabled;
    const FarPtr button = image.Button(fields);
    const FarPtr code = image.Put(c.code);
    // Passed only because the call needs it; this test does not check the next screen.
    FarPtr next = kNil;
    EXPECT_EQ(RunButtonAction(image.image(), next, button, code), c.result);
    EXPECT_EQ(HelpTopicsShown(), c.help);
    EXPECT_EQ(LastChain().commands, c.commands);
  }
}

uint8_t gConfigureRuns = 0, gEditRuns = 0, gClearRuns = 0;
// The comma operator counts the call and then yields the result. 7, 5 and 6 differ from each other
// and from the interpreter's own results, so the returned value alone tells which command was
// reached.
uint8_t Configure(const HubDataImage&, FarPtr, FarPtr) { return ++gConfigureRuns, 7; }
uint8_t Edit(const HubDataImage&, FarPtr, FarPtr) { return ++gEditRuns, 5; }
uint8_t Clear(const HubDataImage&, FarPtr, FarPtr) { return ++gClearRuns, 6; }

TEST(ActionInterpreter, ButtonChoices) {
  ShellRig rig;
  ImageFixture image;
  const Screens screens = PutScreens(image);
  // Global pointers, which keep these functions after the test ends.
  ConfigureCommand = Configure;
  EditUserButtonCommand = Edit;
  ClearUserButtonCommand = Clear;
  const FarPtr choices = image.Choices({"Run", "Configure", "Extra one", "Extra two"});
  const FarPtr main = image.List({image.Put(DisplayBytes("Second") + kEnd)});
  // One node only. A tool button's choice 3 finds it and choice 4 finds none, whereas a user
  // button reaches the same node with choice 4.
  const FarPtr extras = image.List({image.Put(HelpBytes("EXTRA") + kEnd)});
  const FarPtr category = image.Category("Editors", kNil, kNil);
  // kUnchanged means that next still holds Main, the value it has before the call.
  enum Next { kToNil, kToSecond, kUnchanged };
  struct Case {
    const char* what;
    uint8_t kind, enabled;
    bool withMain;
    unsigned choice;
    uint8_t result;
    Next next;
    std::vector<std::string> help;
    // Defaults of 0 let a case name only the command it expects to run.
    int configure = 0, edit = 0, clear = 0;
  } cases[] = {
      {"ESC", 0, 1, true, 0, 0, kToNil, {}},
      {"choice 1 runs the main action", 0, 1, true, 1, 2, kToSecond, {}},
      {"choice 1 of a disabled button shows its tool set's help", 0, 0, true, 1, 0, kToNil, {"NO_EMU"}},
      {"choice 2 of a disabled button too", 0, 0, true, 2, 0, kToNil, {"NO_EMU"}},
      {"choice 2 configures", 0, 1, true, 2, 7, kToNil, {}, 1},
      {"choice 3 is the first extra action", 2, 1, true, 3, 2, kToNil, {"EXTRA"}},
      {"an extra choice without its node does nothing", 0, 1, true, 4, 0, kUnchanged, {}},
      {"a button without main action does nothing", 0, 1, false, 1, 0, kToNil, {}},
      {"a user button: choice 1 runs the main action", 1, 1, true, 1, 2, kToSecond, {}},
      {"a disabled user button shows no help", 1, 0, true, 1, 0, kToNil, {}},
      {"a user button: choice 2 edits it", 1, 1, true, 2, 5, kUnchanged, {}, 0, 1},
      {"a user button: choice 3 removes it", 1, 1, true, 3, 6, kUnchanged, {}, 0, 0, 1},
      {"a user button: choice 4 is the first extra action", 1, 1, true, 4, 2, kToNil, {"C:\\HLP\\EXTRA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gConfigureRuns = gEditRuns = gClearRuns = 0;
    ShownBoxes().clear();
    ImageFixture::ButtonSpec fields;
    fields.kind = c.kind;
    fields.enabled = c.enabled;
    // Tool set 20 is the token for EMU, which is why the disabled cases expect the topic "NO_EMU".
    fields.toolSet = 20;
    fields.choices = choices;
    // A NIL list stands for a button without a main action; choice 1 must then return 0 and still
    // set next to NIL.
    fields.mainAction = c.withMain ? main : kNil;
    fields.extraActions = extras;
    const FarPtr button = image.Button(fields);
    testing::PickChoice(c.choice);
    testing::ExpectBoxes(unsigned(c.help.size()));
    FarPtr next = screens.main;
    EXPECT_EQ(RunButtonChoice(image.image(), next, category, button), c.result);
    // Translates the case's Next into a pointer: Second, the untouched Main, or NIL.
    EXPECT_EQ(next, c.next == kToSecond ? screens.second : c.next == kUnchanged ? screens.main : kNil);
    EXPECT_EQ(HelpTopicsShown(), c.help);
    EXPECT_EQ(gConfigureRuns, c.configure);
    EXPECT_EQ(gEditRuns, c.edit);
    EXPECT_EQ(gClearRuns, c.clear);
  }
}

// Both conditions for the re-read are varied. "TOOLS" with choice 3 meets them, whatever the
// letter case; "tools" with choice 4 fails on the choice, and "Tool Sets" with choice 3 fails on
// the name.
TEST(ActionInterpreter, TheFirstExtraChoiceInToolsReReadsHubCfg) {
  ShellRig rig;
  ImageFixture image;
  PutScreens(image);
  rig.WriteFile("PROJ/TEMPLATE/HUB.CFG", "CHDR = 6");
  const FarPtr choices = image.Choices({"Run", "Configure", "Settings", "More"});
  // No INTERNAL entry is called "None", so the actions themselves change nothing. There are two
  // nodes because choice 4 needs one as well; without it the call would return early and the case
  // would not test the choice number.
  const FarPtr extras = image.List({image.Put(InternalBytes("None") + kEnd), image.Put(InternalBytes("None") + kEnd)});
  struct Case {
    const char* category;
    unsigned choice;
    bool reread;
  } cases[] = {{"TOOLS", 3, true}, {"tools", 4, false}, {"Tool Sets", 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    // This byte of the image receives the CHDR value. It is zeroed before each case, so a 6
    // afterwards can only come from reading the file again.
    pc::Poke8(image.base() + 22, 0);
    ImageFixture::ButtonSpec fields;
    fields.choices = choices;
    fields.extraActions = extras;
    const FarPtr button = image.Button(fields);
    const FarPtr category = image.Category(c.category, button, kNil);
    testing::PickChoice(c.choice);
    FarPtr next = kNil;
    RunButtonChoice(image.image(), next, category, button);
    EXPECT_EQ(pc::Peek8(image.base() + 22), c.reread ? 6 : 0);
  }
}

// Three labels but two actions. Choice 1 displays Second, choice 2 shows help and gives NIL,
// choice 3 has no node and leaves Main in place, and 0 stands for leaving the prompt without a
// choice.
TEST(ActionInterpreter, ScreenChoices) {
  ShellRig rig;
  ImageFixture image;
  const FarPtr second = image.Screen("Second", kNil, kNil, kNil, kNil);
  const FarPtr main = image.Screen("Main", image.Choices({"Go", "Help", "Missing"}),
                                   image.List({image.Put(DisplayBytes("Second") + kEnd),
                                               image.Put(HelpBytes("MAIN") + kEnd)}),
                                   kNil, second);
  image.Header(main, main);
  struct Case {
    unsigned choice;
    uint8_t result;
    FarPtr screen;
    unsigned boxes;
  } cases[] = {{0, 0, kNil, 0}, {1, 2, second, 0}, {2, 2, kNil, 1}, {3, 0, main, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    ShownBoxes().clear();
    testing::PickChoice(c.choice);
    testing::ExpectBoxes(c.boxes);
    // Set again for each case, since RunScreenChoice writes the next screen into the same variable
    // it reads the current one from.
    FarPtr screen = main;
    EXPECT_EQ(RunScreenChoice(image.image(), screen), c.result);
    EXPECT_EQ(screen, c.screen);
    EXPECT_EQ(ShownBoxes().size(), c.boxes);
  }
}

// Filled by the functions that the next test plugs in. Nothing empties them, so that test expects
// to be their only writer.
std::vector<std::string> gVersions;
std::vector<int> gFileWindows;

TEST(ActionInterpreter, VersionAndReferenceCommands) {
  ShellRig rig;
  ImageFixture image;
  PutScreens(image);
  ProgramVersionCommand = [](std::string_view file) { gVersions.emplace_back(file); };
  FileWindowCommand = [](int slot) { gFileWindows.push_back(slot); };
  ImageFixture::ButtonSpec fields;
  // The main action that Version walks through: RUN, HELP, RUN. It reports one name per statement,
  // and the HELP in the middle comes out as "Unknown.EXE".
  fields.mainAction = image.List({image.Put(RunBytes("$(DRELMEXE)cap.exe ?", 0x8E, 1) + kComma + HelpBytes("X") +
                                          kComma + RunBytes("lay", 0x03) + kEnd)});
  const FarPtr button = image.Button(fields);
  FarPtr next = kNil;
  const FarPtr version = image.Put(InternalBytes("Version") + kEnd);
  // A 0 here also shows that Version put the reading position back: the loop finds the end token
  // behind the INTERNAL statement and not some byte of the main action.
  EXPECT_EQ(RunButtonAction(image.image(), next, button, version), 0);
  EXPECT_EQ(gVersions, (std::vector<std::string>{"C:\\HUB\\EXE\\CAP.EXE", "Unknown.EXE", "LAY"}));
  // The RUN statements were only read for their names; no chain was started.
  EXPECT_EQ(LastChain().runs, 0u);

  // Writing a file makes the EMU directory exist. LAY gets none, so changing to it fails and
  // LAY_Ref opens no window.
  rig.WriteFile("HUB/EMU/KEEP", "");
  const FarPtr references = image.Put(InternalBytes("EMU_Ref") + kComma + InternalBytes("LAY_Ref") + kComma +
                                     InternalBytes("Tool_File") + kEnd);
  EXPECT_EQ(RunActionCode(image.image(), next, references), 0);
  // Slot 1 comes from EMU_Ref and slot 2 from Tool_File, which shows that the action went on after
  // the failed LAY_Ref.
  EXPECT_EQ(gFileWindows, (std::vector<int>{1, 2}));  // no LAY directory
}

// Each case must end the program with exit code 19 and its message on the console. The codes break
// a different rule each: a byte that is no statement, DISPLAY without its screen token, a wrong or
// absent separator, or a name without its NUL.
TEST(ActionInterpreter, MalformedByteCodeIsFatal) {
  ShellRig rig;
  struct Case {
    std::string code;
    // Selects the entry point, and with it the "s." or "b." at the start of the separator message.
    bool ofButton;
    const char* text;
  } cases[] = {
      {"a" + kEnd, false, kIllegalTokenText},
      {"\x88" + kEnd, false, kIllegalTokenText},                         // ACTION is no statement
      {"\x8C" "Main" + std::string(1, '\0') + kEnd, false, "A ScreenToken was expected"},
      {HelpBytes("T") + "x", false, "s. A CommaToken or a SeparatorToken was expected"},
      {HelpBytes("T") + "x", true, "b. A CommaToken or a SeparatorToken was expected"},
      {HelpBytes("T"), false, kIllegalTokenText},                        // the image ends before the separator
      {"\x9A" "TOPIC WITHOUT ITS NUL", false, kIllegalTokenText},
      {"\x8C\xA4" "Main", false, kIllegalTokenText},
      {"\x9C" "Exit", true, kIllegalTokenText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new image for each case, so that no bytes of an earlier case lie behind the code.
    ImageFixture image(0x400);
    PutScreens(image);
    const FarPtr button = image.Button({});
    // Put into the image last: a name without its NUL must run into the image's end and not into
    // another record.
    const FarPtr code = image.Put(c.code);
    FarPtr next = kNil;
    testing::ExpectBoxes(1);  // a HELP before the fault shows its box
    if (c.ofButton) {
      EXPECT_SHELL_ENDS(rig, RunButtonAction(image.image(), next, button, code), 19, std::string(c.text) + "\r\n");
    } else {
      EXPECT_SHELL_ENDS(rig, RunActionCode(image.image(), next, code), 19, std::string(c.text) + "\r\n");
    }
    while (lib::KeyReady()) lib::ReadKeyNoWait();
  }
}

}  // namespace
}  // namespace hub::shell
