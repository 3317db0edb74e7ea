// The editing run: which command a key gives through the key table, the
// fixed keys and the prefix keys, the dialogs that change the table, and the
// end of a run with its closing questions, Quit and Next.
#include "editor/editing_run.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/editor_attributes.h"
#include "editor/key_binding_table.h"
#include "editor/key_file.h"
#include "editor/mark_state.h"
#include "editor/run_state.h"
#include "editor/testing/buffer_rig.h"
#include "editor/testing/program_rig.h"
#include "editor/view_state.h"

namespace hub::typist {
namespace {

using testing::HeldLines;
using testing::ProgramRig;

// Turns a table byte back into its key's code: 0x03 stays 0x03, while 0x5B becomes 0x100 + 0x5B -
// 0x20 = 0x13B.
uint16_t CodeOf(uint8_t keyByte) { return keyByte < 0x20 ? keyByte : uint16_t(0x100 + keyByte - 0x20); }

using Binds = std::vector<std::pair<int, uint8_t>>;

// Overwrites just the named slots of the shared working table, so the defaults must be in place
// first. A key byte of 0 empties a slot, which is how the cases take F6 out of slot 7.
void Bind(const Binds& binds) {
  for (const auto& [slot, key] : binds) WorkingKeyTable().keys[slot] = key;
}

TEST(Dispatch, EveryDefaultSlot) {
  // The table outlives a single test, so this one starts from the defaults instead of whatever an
  // earlier test bound.
  WorkingKeyTable() = DefaultKeyBindingTable();
  const KeyBindingTable d = DefaultKeyBindingTable();
  int bound = 0;
  for (int slot = 0; slot < kCommandSlots; ++slot) {
    // A 0 marks a slot without a key, so there is no code to try for it.
    if (d.keys[slot] == 0) continue;
    ++bound;
    // The lookup returns the lowest slot holding a key, so this also fails when two default slots
    // share a byte: the higher one would come back as the lower.
    EXPECT_EQ(CommandForKey(CodeOf(d.keys[slot])), slot) << "slot " << slot;
  }
  // Empty slots are skipped above, so without this count a lost default binding would pass unseen.
  EXPECT_EQ(bound, 42);
}

TEST(Dispatch, KeyTableAndFallbacks) {
  struct Case {
    const char* what;
    Binds binds;
    // An extended code is looked up as scan code + 0x20: F6 is 0x140, so its byte is 0x40 + 0x20 =
    // 0x60. For 0x1E0 the sum is 0x100, which leaves 0 in a byte, the mark of an empty slot; that
    // case must give -1 and not the first empty slot. A plain code from 0x20 up is typed text and
    // gives -1 even if a slot holds the same number.
    uint16_t code;
    int command;
  } cases[] = {
      {"a key in two slots: the lower slot", {{5, 0x5B}}, 0x13B, 5},
      {"F6 bound to another slot is that slot", {{3, 0x60}}, 0x140, 3},
      {"F6 in no slot falls back to Delete line", {{7, 0}}, 0x140, 7},
      {"F9 falls back to Beginning of line", {}, 0x143, 0},
      {"F10 falls back to End of line", {}, 0x144, 1},
      {"Ins falls back to Toggle Overwrite", {}, 0x152, 28},
      {"Ins held by a slot is that slot", {{2, 0x72}}, 0x152, 2},
      {"Alt-U falls back to Make upper case", {}, 0x116, 32},
      {"Ctrl-C is Page down", {}, 0x03, 40},
      {"a key bound to slot 37", {{37, 0x02}}, 0x02, 37},
      {"a key nowhere does nothing", {}, 0x12C, -1},
      {"Esc is in no slot", {}, 0x1B, -1},
      {"a printable byte in a slot never matches typed text", {{4, 0x41}}, 0x41, -1},
      {"an extended key whose byte is 0 matches no empty slot", {}, 0x1E0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bindings go on top of fresh defaults, so one case cannot decide the result of the next.
    WorkingKeyTable() = DefaultKeyBindingTable();
    Bind(c.binds);
    EXPECT_EQ(CommandForKey(c.code), c.command);
  }
  // Leaves the defaults behind for later tests that read the shared table.
  WorkingKeyTable() = DefaultKeyBindingTable();
}

// The event goes straight to DispatchEvent, past the scripted input; just the keys that a command
// reads by itself have to be queued.
editor::InputEvent KeyEvent(uint16_t code) {
  editor::InputEvent e;
  e.kind = editor::EventKind::Key;
  e.key = code;
  return e;
}

// Fixed keys win over the table: Left still moves left with its byte 0x6B in slot 5. F6 goes by
// its slot, so with 0x60 in slot 1 it moves to the line's end instead of deleting the line. Slot
// 37 is special: Backspace deletes while slot 37 holds it, but another key put there changes
// nothing.
TEST(Dispatch, FixedKeysPrefixesAndTyping) {
  struct Case {
    const char* what;
    Binds binds;
    uint16_t code;
    std::vector<const char*> then;  // keys that follow
    std::vector<std::string> lines;
    int32_t line, position;
  } cases[] = {
      {"Left is fixed whatever its byte is bound to", {{5, 0x6B}}, 0x14B, {}, {"abc", "def"}, 1, 0},
      {"Down is fixed", {{0, 0x70}}, 0x150, {}, {"abc", "def"}, 2, 1},
      {"Enter splits the line even when bound lower", {{0, 0x0D}}, 0x0D, {}, {"a", "bc", "def"}, 2, 0},
      {"Backspace deletes with slot 37 holding it", {}, 0x08, {}, {"bc", "def"}, 1, 0},
      {"a key bound to slot 37 does nothing", {{37, 0x02}}, 0x02, {}, {"abc", "def"}, 1, 1},
      {"a printable byte in a slot is typed", {{5, 0x41}}, 'A', {}, {"aAbc", "def"}, 1, 2},
      {"TAB is typed", {}, 0x09, {}, {"a\tbc", "def"}, 1, 2},
      {"Ctrl-Y deletes the line", {}, 0x19, {}, {"def"}, 1, 1},
      {"F6 in no slot still deletes the line", {{7, 0}}, 0x140, {}, {"def"}, 1, 1},
      {"F6 bound to End of line moves", {{1, 0x60}}, 0x140, {}, {"abc", "def"}, 1, 3},
      {"Ctrl-Q Y deletes to the line's end", {}, 0x11, {"Y"}, {"a", "def"}, 1, 1},
      {"Ctrl-Q with a control letter", {}, 0x11, {"Ctrl-Y"}, {"a", "def"}, 1, 1},
      {"Ctrl-Q with an unknown letter beeps", {}, 0x11, {"Z"}, {"abc", "def"}, 1, 1},
      {"the quick prefix rebound", {{35, 0x02}}, 0x02, {"Y"}, {"a", "def"}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig;
    TextBuffer* b = ProgramRig::ShowLines("T.TXT", {"abc", "def"});
    // Positions count from 0 and columns from 1, so position 1 is column 2, on the 'b'. The three
    // fields are set together to keep the cursor consistent for the vertical move.
    View().position = 1;
    View().column = View().desiredColumn = 2;
    Bind(c.binds);
    // A prefix reads its second key inside DispatchEvent, so that key must be queued before the
    // call.
    for (const char* k : c.then) ProgramRig::ThenKeys({k});
    EXPECT_TRUE(DispatchEvent(KeyEvent(c.code)));
    EXPECT_EQ(HeldLines(b), c.lines);
    EXPECT_EQ(LineNumber(b), c.line);
    EXPECT_EQ(View().position, c.position);
    // A prefix that did not take its second key would leave it in the queue.
    EXPECT_EQ(ProgramRig::StepsLeft(), 0u);
  }
}

// Code 0x0B is Ctrl-K. Its second key may be a control key or a small letter: Ctrl-B starts a mark
// whose moving end follows the cursor, k stops the following, and P, which has no meaning here,
// beeps.
TEST(Dispatch, BlockPrefixMarks) {
  ProgramRig rig;
  ProgramRig::ShowLines("T.TXT", {"abc", "def"});
  ProgramRig::ThenKeys({"Ctrl-B"});
  DispatchEvent(KeyEvent(0x0B));
  EXPECT_TRUE(Mark().marking);
  EXPECT_TRUE(Mark().follow);
  DispatchEvent(KeyEvent(0x150));
  ProgramRig::ThenKeys({"k"});
  DispatchEvent(KeyEvent(0x0B));
  EXPECT_FALSE(Mark().follow);
  EXPECT_EQ(Mark().movingEnd, (TextPlace{2, 0}));
  const uint32_t beeps = ProgramRig::Beeps();
  ProgramRig::ThenKeys({"P"});
  DispatchEvent(KeyEvent(0x0B));
  EXPECT_EQ(ProgramRig::Beeps(), beeps + 1);
}

// Ctrl-O (0x0F) and W ask for the tab width and then the shift width, each answered by one key
// without Enter. The starting values are 8 and 4, as the last case shows: x and Esc keep them
// without a beep.
TEST(Dispatch, TabAndShiftWidths) {
  struct Case {
    const char* tab;
    const char* shift;
    int tabWidth, shiftWidth;
    uint32_t beeps;
  } cases[] = {
      {"3", "2", 3, 2, 0},
      {"0", "0", 8, 0, 1},  // a tab width of 0 keeps the old one; a shift of 0 is taken
      {"x", "Esc", 8, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " " + c.shift);
    ProgramRig rig;
    ProgramRig::ShowLines("T.TXT", {"abc"});
    ProgramRig::ThenKeys({"W", c.tab, c.shift});
    const uint32_t beeps = ProgramRig::Beeps();
    DispatchEvent(KeyEvent(0x0F));
    EXPECT_EQ(typist::Run().tabWidth, c.tabWidth);
    EXPECT_EQ(typist::Run().shiftWidth, c.shiftWidth);
    EXPECT_EQ(ProgramRig::Beeps(), beeps + c.beeps);
  }
}

TEST(Dialogs, OptionsAndKeyBindingsChangeTheWorkingTable) {
  struct Case {
    const char* what;
    uint16_t command;
    std::vector<const char*> keys;  // "Buttons": down to the button row
    // A slot's key lies at the offset equal to its slot number; the option cases expect changes at
    // 48 and 53. F9 has scan code 0x43 and is stored as 0x63, while Ctrl-W is stored as its own
    // code 0x17.
    std::vector<std::pair<int, uint8_t>> changed;  // (offset, byte) of the working table
  } cases[] = {
      {"options left with Okay write byte 53", 0x119, {"Down", "Down", "Down", "Down", "Down", "O", "Enter"},
       {{53, 0}}},
      {"B on row one with Okay", 0x119, {"B", "Down", "Down", "Down", "Down", "Down", "O", "Enter"},
       {{48, 1}, {53, 0}}},
      {"options left with Esc change nothing", 0x119, {"B", "Esc"}, {}},
      {"a key bound on the second slot", 0x125, {"Down", "F9", "Enter"}, {{1, 0x63}}},
      {"the right column", 0x125, {"Right", "Ctrl-W", "Enter"}, {{17, 0x17}}},
      {"Esc keeps the bindings", 0x125, {"Down", "F9", "Esc"}, {}},
      {"Cancel keeps the bindings", 0x125, {"F9", "Up", "Buttons", "Right", "Enter"}, {}},
      {"the button row binds nothing", 0x125, {"Buttons", "F9", "Enter"}, {}},
      {"printable keys and unnamed keys are not bound", 0x125, {"a", "Tab", "Enter"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig;
    ProgramRig::ShowLines("T.TXT", {"abc"});
    // Taken before the dialog opens, to check below that closing it puts back the screen it
    // covered.
    const std::vector<uint8_t> before = ProgramRig::Cells();
    for (const char* k : c.keys) {
      if (std::string(k) == "Buttons") {
        // A column has 17 rows, so 34 Downs are twice its height; the cases that use this rely on
        // ending on the button row.
        for (int i = 0; i < 34; ++i) ProgramRig::ThenKeys({"Down"});
      } else {
        ProgramRig::ThenKeys({k});
      }
    }
    DispatchEvent(KeyEvent(c.command));
    KeyBindingTable expected = DefaultKeyBindingTable();
    for (const auto& [offset, value] : c.changed) reinterpret_cast<uint8_t*>(&expected)[offset] = value;
    // The explicit length matters: the table holds 0 bytes, and a string built from the pointer
    // alone would stop at the first one.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&WorkingKeyTable()), 56),
              std::string(reinterpret_cast<const char*>(&expected), 56));
    EXPECT_EQ(KeyTableChanged(), !c.changed.empty());
    EXPECT_EQ(ProgramRig::Cells(), before);
    EXPECT_EQ(ProgramRig::StepsLeft(), 0u);
  }
}

// A scripted key or click answers one wait, so screen 0 is the dialog as it opened and screen 3 is
// the one after Down, the click and Ctrl-Z. The right column starts at slot 17 on screen row 3, so
// row 19 is slot 17 + 16 = 33, which changes from Ctrl/L to Ctrl/Z.
TEST(Dialogs, KeyBindingDialogShowsNamesAndTakesClicks) {
  ProgramRig rig;
  ProgramRig::ShowLines("T.TXT", {"abc"});
  ProgramRig::ThenKeys({"Down"});
  ProgramRig::ThenClick(70, 19, 1);  // the right column's last row: slot 33
  ProgramRig::ThenKeys({"Ctrl-Z"});
  ProgramRig::ThenClick(20, 21, 1);  // Okay
  DispatchEvent(KeyEvent(0x125));
  EXPECT_EQ(ProgramRig::WaitRow(0, 1, 30, 49), "Editor function keys");
  EXPECT_EQ(ProgramRig::WaitRow(0, 3, 7, 24), "Beginning of line ");
  EXPECT_EQ(ProgramRig::WaitRow(0, 3, 27, 30), "Home");
  EXPECT_EQ(ProgramRig::WaitRow(0, 3, 40, 57), "Paste text        ");
  EXPECT_EQ(ProgramRig::WaitRow(0, 21, 27, 30), "Okay");
  EXPECT_EQ(ProgramRig::WaitRow(0, 19, 62, 70), "Ctrl/L   ");
  EXPECT_EQ(ProgramRig::WaitRow(3, 19, 62, 70), "Ctrl/Z   ");
  EXPECT_EQ(ProgramRig::WaitAttr(3, 40, 19), editor::EditorAttribute(editor::kDialogSelection));
  EXPECT_EQ(WorkingKeyTable().keys[33], 0x1A);
  EXPECT_EQ(ProgramRig::StepsLeft(), 0u);
}

// How many of the screens seen while waiting for input show the text.
int WaitsShowing(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < ProgramRig::Waits().size(); ++i) {
    bool shown = false;
    // The text must stand within one row to be found. A screen counts once however many rows show
    // it, but a box that stays up for two waits counts twice.
    for (int row = 0; row < 25 && !shown; ++row) shown = ProgramRig::WaitRow(i, row).find(text) != std::string::npos;
    n += shown;
  }
  return n;
}

// A step with a key ignores its text; text is typed when the key is null.
struct Step {
  const char* key;   // a key name, or nullptr for text
  const char* text;
};

void Script(const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.key)
      ProgramRig::ThenKeys({s.key});
    else
      ProgramRig::ThenType(s.text);
  }
}

// Walks the global buffer list, not the windows, and compares the whole name, capitals included.
bool HasBuffer(const char* name) {
  for (TextBuffer* b = BufferListHead(); b; b = b->nextBuffer)
    if (std::string(b->name) == name) return true;
  return false;
}

// In the first case B.TXT is asked about before A.TXT: Y writes "2b" and N leaves A.TXT as "a". An
// answer other than Y or N, or a write that fails, brings the question back, hence two questions
// for a single file. Continue saves like Exit but makes the run return false. Quit confirmed with
// y drops the change without the closing question.
TEST(RunEnd, ClosingQuestions) {
  struct Case {
    const char* what;
    const char* file;
    std::vector<Step> steps;
    bool result;
    int questions;
    const char* box;  // a message box shown, or nullptr
    std::string a, b;  // A.TXT and B.TXT afterwards
  } cases[] = {
      {"two changed files, asked once each",
       "A.TXT",
       {{nullptr, "1"}, {"Alt-F", nullptr}, {nullptr, "B.TXT"}, {"Enter", nullptr}, {nullptr, "2"},
        {"Alt-E", nullptr}, {nullptr, "Y"}, {nullptr, "N"}},
       true, 2, nullptr, "a\r\n", "2b\r\n"},
      {"x is asked again", "A.TXT", {{nullptr, "1"}, {"Alt-E", nullptr}, {nullptr, "x"}, {nullptr, "y"}}, true, 2,
       nullptr, "1a\r\n", "b\r\n"},
      {"Esc must be answered", "A.TXT",
       {{nullptr, "1"}, {"Alt-E", nullptr}, {"Esc", nullptr}, {"Space", nullptr}, {nullptr, "n"}}, true, 2,
       "You must answer this prompt", "a\r\n", "b\r\n"},
      {"a failed write is asked again", "",
       {{nullptr, "1"}, {"Alt-E", nullptr}, {nullptr, "Y"}, {"Space", nullptr}, {nullptr, "N"}}, true, 2,
       "Cannot create file", "a\r\n", "b\r\n"},
      {"Continue", "A.TXT", {{nullptr, "1"}, {"Alt-C", nullptr}, {nullptr, "Y"}}, false, 1, nullptr, "1a\r\n",
       "b\r\n"},
      {"an unchanged file is not asked about", "A.TXT", {{"Alt-E", nullptr}}, true, 0, nullptr, "a\r\n", "b\r\n"},
      {"Enter alone does not quit a changed file", "A.TXT",
       {{nullptr, "1"}, {"Alt-Q", nullptr}, {"Enter", nullptr}, {"Alt-Q", nullptr}, {nullptr, "y"}}, true, 0,
       nullptr, "a\r\n", "b\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig;
    rig.WriteFile("A.TXT", "a\r\n");
    rig.WriteFile("B.TXT", "b\r\n");
    // EditingRun returns only when the run is over, so its whole input has to be queued
    // beforehand.
    Script(c.steps);
    EXPECT_EQ(EditingRun(c.file, false), c.result);
    EXPECT_EQ(WaitsShowing("Save this file (Yes,No)?"), c.questions);
    if (c.box) {
      // The box is up for exactly one wait, the one answered by the key that dismisses it.
      EXPECT_EQ(WaitsShowing(c.box), 1);
    }
    // Both files are compared in every case, which also shows that a file the case did not touch
    // is unchanged.
    EXPECT_EQ(rig.ReadFile("A.TXT"), c.a);
    EXPECT_EQ(rig.ReadFile("B.TXT"), c.b);
    EXPECT_EQ(ProgramRig::StepsLeft(), 0u);
  }
}

// A buffer goes away on Quit only if no other window shows it and it is not the paste buffer. In
// the third case Alt-W moves to A.TXT, Quit drops it, and Next finds nothing else and stays on
// %PASTE. The last case needs no Alt-E, because Quit in the only window ends the run.
TEST(RunEnd, QuitAndNextKeepWhatTheRunStillUses) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool aKept;
    const char* current;  // the current buffer at the end
  } cases[] = {
      {"Quit on two windows of one buffer keeps it",
       {{"Alt-S", nullptr}, {nullptr, "A.TXT"}, {"Enter", nullptr}, {"Alt-Q", nullptr}, {"Alt-E", nullptr}}, true,
       "A.TXT"},
      {"Quit on the paste buffer's window keeps the paste buffer",
       {{"Alt-S", nullptr}, {nullptr, "%PASTE"}, {"Enter", nullptr}, {"Alt-Q", nullptr}, {"Alt-E", nullptr}}, true,
       "A.TXT"},
      {"Quit of the other buffer leaves the paste buffer, and Next keeps it",
       {{"Alt-S", nullptr}, {nullptr, "%PASTE"}, {"Enter", nullptr}, {"Alt-W", nullptr}, {"Alt-Q", nullptr},
        {"Alt-N", nullptr}, {"Alt-E", nullptr}},
       false, "%PASTE"},
      {"Next alternates between files past the paste buffer",
       {{"Alt-F", nullptr}, {nullptr, "B.TXT"}, {"Enter", nullptr}, {"Alt-N", nullptr}, {"Alt-E", nullptr}}, true,
       "A.TXT"},
      {"a paste buffer with one window ends the run and stays",
       {{"Alt-F", nullptr}, {nullptr, "%PASTE"}, {"Enter", nullptr}, {"Alt-Q", nullptr}}, true, "%PASTE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig;
    rig.WriteFile("A.TXT", "a\r\n");
    rig.WriteFile("B.TXT", "b\r\n");
    Script(c.steps);
    EXPECT_TRUE(EditingRun("A.TXT", false));
    EXPECT_EQ(HasBuffer("A.TXT"), c.aKept);
    EXPECT_TRUE(HasBuffer("%PASTE"));
    EXPECT_EQ(View().windowCount, 1);
    // Fatal on failure, since the next check reads through the pointer.
    ASSERT_NE(CurrentBuffer(), nullptr);
    EXPECT_STREQ(CurrentBuffer()->name, c.current);
    EXPECT_EQ(ProgramRig::StepsLeft(), 0u);
  }
}

TEST(RunEnd, MouseDragMarksAndMenuClicks) {
  ProgramRig rig;
  rig.WriteFile("F.TXT", "abcdefgh\r\nijklmnop\r\nqrst\r\n");
  ProgramRig::ThenMouse(2, 1, 1);  // press: the cursor to column 2 of line 1
  ProgramRig::ThenMouse(5, 2, 1);  // dragged to column 5 of line 2
  ProgramRig::ThenMouse(5, 2, 0);
  ProgramRig::ThenKeys({"F5"});
  ProgramRig::ThenClick(70, 0, 1);  // "Exit" on the menu line
  ProgramRig::ThenType("Y");
  EXPECT_TRUE(EditingRun("F.TXT", false));
  EXPECT_EQ(rig.ReadFile("F.TXT"), "amnop\r\nqrst\r\n");
  EXPECT_EQ(ProgramRig::StepsLeft(), 0u);
}

// Typing shows which window a click chose. Window 2 has its first text row on screen row 14, so
// the click at column 5 there puts 2 before the 'y' of B.TXT. Both files are then changed, and
// each needs its own Y.
TEST(RunEnd, AClickChoosesTheWindowUnderIt) {
  ProgramRig rig;
  rig.WriteFile("A.TXT", "abcdef\r\n");
  rig.WriteFile("B.TXT", "uvwxyz\r\n");
  Script({{"Alt-S", nullptr}, {nullptr, "B.TXT"}, {"Enter", nullptr}});
  ProgramRig::ThenClick(3, 1, 1);  // window 1, text row 1, column 3
  ProgramRig::ThenType("1");
  ProgramRig::ThenClick(5, 14, 1);  // window 2, text row 1, column 5
  ProgramRig::ThenType("2");
  ProgramRig::ThenKeys({"Alt-E"});
  ProgramRig::ThenType("Y");
  ProgramRig::ThenType("Y");
  EXPECT_TRUE(EditingRun("A.TXT", false));
  EXPECT_EQ(rig.ReadFile("A.TXT"), "ab1cdef\r\n");
  EXPECT_EQ(rig.ReadFile("B.TXT"), "uvwx2yz\r\n");
  // Row 12 between the windows stayed blank while there were two.
  bool blank = true;
  // Screens 0 to 6 come before Alt-S, the five letters of the name and Enter. Screens 7 to 11,
  // before the two clicks, the two digits and Alt-E, are those with both windows open.
  for (size_t i = 0; i < ProgramRig::Waits().size(); ++i)
    if (i >= 7 && i <= 11) blank = blank && ProgramRig::WaitRow(i, 12) == std::string(80, ' ') &&
                                  ProgramRig::WaitAttr(i, 0, 12) == 0x07;
  EXPECT_TRUE(blank);
  EXPECT_EQ(ProgramRig::StepsLeft(), 0u);
}

// A word gives the code of its Alt key, so a click and the key lead to the same command. With two
// blanks between words, Split covers columns 7 to 11 and column 12 is already blank. Columns 72 to
// 79 lie beyond the menu text but are still on the screen, so they must give 0.
TEST(RunEnd, TheMenuLineAndItsBlanks) {
  EXPECT_EQ(MenuWordCode(1), 0x121);   // File
  EXPECT_EQ(MenuWordCode(9), 0x11F);   // Split
  EXPECT_EQ(MenuWordCode(11), 0x11F);
  EXPECT_EQ(MenuWordCode(12), 0);
  EXPECT_EQ(MenuWordCode(6), 0);       // between words
  EXPECT_EQ(MenuWordCode(68), 0x112);  // Exit
  EXPECT_EQ(MenuWordCode(72), 0);      // past the text
  EXPECT_EQ(MenuWordCode(79), 0);
}

}  // namespace
}  // namespace hub::typist
