// The choice dialog on the "Editor Options" description: keys, letters and
// the mouse choosing, the ending codes, values that name no choice, the
// layout in colour and monochrome, and row help.
#include "editor/choice_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editor/editor_attributes.h"
#include "editor/editor_help_viewer.h"
#include "editor/testing/screen_rig.h"

namespace hub::editor {
namespace {

using testing::ScreenRig;

// The numbers give 6 rows, an inner width of 53 and 3 choice positions at window columns 27, 37
// and 47; the title and one text per row follow. A row text starts at window column 1, so the
// blank of a field stands at 27 and its word at 28.
constexpr const char* kOptions =
    "6;53;3;27;37;47;Editor Options; Search direction          Forward   Backward        ; Replace occurences  "
    "      To end    Global    Block ; Prompt before replacing   No        Yes             ; Ignore case       "
    "        No        Yes             ; Whole words only          No        Yes             ;                "
    "           Okay      Cancel          ;";

using Values = std::array<uint8_t, 6>;
// One byte per row, the index of the chosen position from 0: Forward, To end, Yes, Yes, No,
// Cancel.
constexpr Values kDefaults = {0, 0, 1, 1, 0, 1};

// The window is 55 x 10 at column 13, row 7: row k of the description (from 0)
// is screen row 9 + k, and window column c is screen column 13 + c.
constexpr int kLeft = 13, kTop = 7;
// ScreenRow(5), the row with Okay and Cancel, is 7 + 2 + 5 = 14.
int ScreenRow(int k) { return kTop + 2 + k; }
int ScreenColumn(int windowColumn) { return kLeft + windowColumn; }

// One scripted input. Key and Text share the pointer `key`, which is null for the two mouse kinds;
// column and row are screen coordinates, so callers convert window columns first.
struct Step {
  enum Kind { Key, Text, Click, Move } kind;
  const char* key = nullptr;
  int column = 0, row = 0;
  uint8_t buttons = 0;
};
Step K(const char* name) { return {Step::Key, name}; }
Step T(const char* text) { return {Step::Text, text}; }
Step C(int column, int row, uint8_t buttons) { return {Step::Click, nullptr, column, row, buttons}; }
Step M(int column, int row, uint8_t buttons) { return {Step::Move, nullptr, column, row, buttons}; }

// Queues the steps for the dialog to read while it waits, so it has to run after the rig is set up
// and before ChoiceDialog is called.
void Script(const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::Key: ScreenRig::ThenKeys({s.key}); break;
      case Step::Text: ScreenRig::ThenType(s.key); break;
      case Step::Click: ScreenRig::ThenClick(s.column, s.row, s.buttons); break;
      case Step::Move: ScreenRig::ThenMouse(s.column, s.row, s.buttons); break;
    }
  }
}

TEST(ChoiceDialog, KeysLettersAndTheMouseChoose) {
  const Values okay = {0, 0, 1, 1, 0, 0};
  // In the Left and Right case, row one goes 0, 1 and stays at 1, since column 47 has no word
  // there. Row two goes 0, 1, 2, stays at 2 and comes back to 1; row three goes from 1 to 0 and
  // stays. Nothing wraps round.
  struct Case {
    const char* what;
    // A row may start with a value beyond its choices. From 9 in row one Left enters at the last
    // word, giving 1; from 7 in row two Right enters at the first, giving 0.
    Values in;
    std::vector<Step> steps;
    Values out;
    // Tells how the dialog ended. With kChoiceEscape the changes made in other rows are still kept
    // in the values.
    uint16_t code;
    uint32_t beeps;
  } cases[] = {
      {"B on row one is Backward", kDefaults, {T("b"), K("Enter")}, {1, 0, 1, 1, 0, 1}, kChoiceEnter, 0},
      {"B on row two is Block", kDefaults, {K("Down"), T("B"), K("Enter")}, {0, 2, 1, 1, 0, 1}, kChoiceEnter, 0},
      {"x matches nothing and beeps", kDefaults, {T("x"), K("Enter")}, kDefaults, kChoiceEnter, 1},
      {"Esc sets the last row to Cancel", okay, {T("B"), K("Esc")}, {1, 0, 1, 1, 0, 1}, kChoiceEscape, 0},
      {"Left and Right skip the positions without a word", kDefaults,
       {K("Right"), K("Right"), K("Down"), K("Right"), K("Right"), K("Right"), K("Left"), K("Down"), K("Left"),
        K("Left"), K("Enter")},
       {1, 1, 0, 1, 0, 1}, kChoiceEnter, 0},
      {"Up stops at the first row, Down and space at the last", kDefaults,
       {K("Up"), T("       "), K("Down"), T("O"), K("Enter")}, okay, kChoiceEnter, 0},
      {"a click on Okay ends the dialog", kDefaults, {C(ScreenColumn(28), ScreenRow(5), 1)}, okay, kChoiceClick, 0},
      {"a click on Cancel ends it too", okay, {C(ScreenColumn(38), ScreenRow(5), 1)}, kDefaults, kChoiceClick, 0},
      {"a click on a row chooses the field under it and goes on", kDefaults,
       {C(ScreenColumn(40), ScreenRow(2), 1), C(ScreenColumn(30), ScreenRow(3), 1), K("Enter")},
       {0, 0, 1, 0, 0, 1}, kChoiceEnter, 0},
      {"a click on a blank position chooses nothing", kDefaults,
       {C(ScreenColumn(50), ScreenRow(0), 1), K("Enter")}, kDefaults, kChoiceEnter, 0},
      {"a move makes the row current; with the left button held it chooses", kDefaults,
       {M(ScreenColumn(5), ScreenRow(4), 0), T("Y"), M(ScreenColumn(39), ScreenRow(0), 1), M(ScreenColumn(39), ScreenRow(0), 0),
        M(ScreenColumn(30), ScreenRow(5), 0), K("Enter")},
       {1, 0, 1, 1, 1, 1}, kChoiceEnter, 0},
      {"a press above the rows does nothing", kDefaults, {C(ScreenColumn(30), kTop, 1), K("Enter")}, kDefaults,
       kChoiceEnter, 0},
      // A value that names no choice shows none chosen and stays until one is made.
      {"an out-of-range value is kept", {9, 0, 1, 1, 0, 1}, {K("Enter")}, {9, 0, 1, 1, 0, 1}, kChoiceEnter, 0},
      {"Left from an out-of-range value", {9, 7, 1, 1, 0, 1}, {K("Left"), K("Down"), K("Right"), K("Enter")},
       {1, 0, 1, 1, 0, 1}, kChoiceEnter, 0},
  };
  for (const Case& c : cases) {
    // A new rig for each case, so that beeps and unread steps of one case do not count in the
    // next.
    ScreenRig rig;
    // A pattern under the window makes a cell that was not put back show up in the comparison at
    // the end; a blank screen could hide it.
    ScreenRig::FillPattern();
    const std::vector<uint8_t> before = ScreenRig::Cells();
    Script(c.steps);
    Values v = c.in;
    EXPECT_EQ(ChoiceDialog(kOptions, v), c.code) << c.what;
    EXPECT_EQ(v, c.out) << c.what;
    EXPECT_EQ(ScreenRig::Beeps(), c.beeps) << c.what;
    // A dialog that ended too early, say on a click that should only choose, would leave the
    // closing Enter unread.
    EXPECT_EQ(ScreenRig::StepsLeft(), 0u) << c.what;
    EXPECT_EQ(ScreenRig::Cells(), before) << c.what;
  }
}

TEST(ChoiceDialog, LayoutInColourAndMonochrome) {
  struct Case {
    pc::Adapter adapter;
    // The attributes of the fields not chosen and of the chosen one. Each pair shares its
    // background nibble and differs in the foreground.
    uint8_t dim, bright;
  } cases[] = {{pc::Adapter::Vga, 0x38, 0x3F}, {pc::Adapter::Hercules, 0x07, 0x0F}};
  for (const Case& c : cases) {
    pc::MachineConfig config;
    config.adapter = c.adapter;
    ScreenRig rig(config);
    // Two keys make two waits: wait 0 shows the dialog as first drawn with row one current, wait 1
    // shows it after Down.
    ScreenRig::ThenKeys({"Down", "Enter"});
    Values v = {9, 0, 1, 1, 0, 1};
    ChoiceDialog(kOptions, v);
    // An assertion that stops the test, because the checks below index waits 0 and 1.
    ASSERT_EQ(ScreenRig::Waits().size(), 2u);
    // The title's 14 characters are centred in the 55 columns: (55 - 14) / 2 = 20, and 13 + 20 =
    // 33.
    EXPECT_EQ(ScreenRig::WaitRow(0, kTop, 33, 46), "Editor Options");
    EXPECT_EQ(ScreenRig::WaitAttr(0, 33, kTop), EditorAttribute(kDialogFrame));
    EXPECT_EQ(ScreenRig::WaitRow(0, ScreenRow(0), kLeft + 1, kLeft + 53),
              " Search direction          Forward   Backward        ");
    EXPECT_EQ(ScreenRig::WaitRow(0, ScreenRow(5), ScreenColumn(28), ScreenColumn(31)), "Okay");
    for (int row = kTop; row < kTop + 10; ++row) {
      EXPECT_EQ(ScreenRig::WaitAttr(0, kLeft, row), EditorAttribute(kDialogFrame)) << row;
      EXPECT_EQ(ScreenRig::WaitAttr(0, kLeft + 54, row), EditorAttribute(kDialogFrame)) << row;
    }
    // The current row's label field (window columns 2 to 24) stands out.
    const auto label = [](size_t wait, int k) { return ScreenRig::WaitAttr(wait, ScreenColumn(2), ScreenRow(k)); };
    EXPECT_EQ(label(0, 0), EditorAttribute(kDialogSelection));
    EXPECT_EQ(ScreenRig::WaitAttr(0, ScreenColumn(24), ScreenRow(0)), EditorAttribute(kDialogSelection));
    EXPECT_EQ(ScreenRig::WaitAttr(0, ScreenColumn(25), ScreenRow(0)), EditorAttribute(kDialogText));
    EXPECT_EQ(label(0, 1), EditorAttribute(kDialogText));
    // After Down the highlight has moved: row two has it and row one is back to plain text.
    EXPECT_EQ(label(1, 1), EditorAttribute(kDialogSelection));
    EXPECT_EQ(label(1, 0), EditorAttribute(kDialogText));
    // Row two: To end chosen (window columns 27 to 36), the others dim up to the width.
    for (int col = 27; col <= 53; ++col)
      EXPECT_EQ(ScreenRig::WaitAttr(0, ScreenColumn(col), ScreenRow(1)), col <= 36 ? c.bright : c.dim) << col;
    // Row one holds a value that names no choice: nothing is shown chosen.
    for (int col = 27; col <= 53; ++col) EXPECT_EQ(ScreenRig::WaitAttr(0, ScreenColumn(col), ScreenRow(0)), c.dim) << col;
  }
}

// The help file's %2 lines repeat the labels letter for letter as the description spells them,
// since the lookup goes by the text shown.
TEST(ChoiceDialog, RowHelpUsesTheTitleAndTheLabelAsShown) {
  ScreenRig rig;
  rig.WriteFile("TYP.HLP",
                "%1 Editor Options\r\nThe options\r\n%%Search\r\n%2 Search direction\r\nDirection text\r\n"
                "%2 Replace occurences\r\nScope text\r\n");
  ASSERT_TRUE(OpenHelpFile("C:\\TYP.HLP"));
  ScreenRig::ThenKeys({"Alt-H", "Esc"});
  // Button 2 on row two asks for that row's help while row one is current, and it must leave the
  // values alone.
  ScreenRig::ThenClick(ScreenColumn(5), ScreenRow(1), 2);
  ScreenRig::ThenKeys({"Esc", "Enter"});
  Values v = kDefaults;
  EXPECT_EQ(ChoiceDialog(kOptions, v), kChoiceEnter);
  // The dialog and the help take turns waiting: 0, 2 and 4 are the dialog, 1 is the help from
  // Alt-H and 3 the help from the click.
  ASSERT_EQ(ScreenRig::Waits().size(), 5u);
  EXPECT_EQ(ScreenRig::WaitRow(1, 5, 10, 23), "Direction text");
  EXPECT_EQ(ScreenRig::WaitRow(3, 5, 10, 19), "Scope text");
  EXPECT_EQ(v, kDefaults);
}

TEST(ChoiceDialog, DescriptionsThatDescribeNoDialog) {
  ChoiceDescription d;
  EXPECT_TRUE(ParseChoiceDescription(kOptions, &d));
  // The parser adds a fourth position, the width plus one (53 + 1 = 54), which closes the last
  // field.
  EXPECT_EQ(d.positions, (std::vector<int>{27, 37, 47, 54}));
  EXPECT_EQ(d.rowTexts.size(), 6u);
  // In order: nothing at all, an end after the width, a row count that is no number, positions
  // that do not rise, a position beyond the width, two rows with one text, no rows, and thirty
  // rows with no texts.
  for (const char* bad : {"", "6;53;", "x;53;3;27;37;47;T;", "2;20;2;5;4;T;a;b;", "2;20;2;5;25;T;a;b;",
                          "2;20;2;5;9;T;a;", "0;20;1;5;T;", "30;20;1;5;T;"}) {
    EXPECT_FALSE(ParseChoiceDescription(bad, &d)) << bad;
  }
  // The dialog refuses them without drawing and answers Esc.
  ScreenRig rig;
  // One byte is enough although the description announces two rows, because it is refused for its
  // missing text.
  uint8_t one = 0;
  EXPECT_EQ(ChoiceDialog("2;20;2;5;9;T;a;", std::span<uint8_t>(&one, 1)), kChoiceEscape);
}

}  // namespace
}  // namespace hub::editor
