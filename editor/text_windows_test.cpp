// Text windows on the video memory: what closing gives back, cutting at the
// right edge, scrolling inside a frame, the whole-screen save around a
// command, the adapter choice.
#include "editor/text_windows.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/testing/screen_rig.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::editor {
namespace {

using testing::ScreenRig;

// The outer window covers columns 10 to 39 and rows 5 to 12 of a patterned screen, and the inner
// one overlaps its corner at columns 30 to 49 and rows 9 to 14. The inner one has to close first:
// its saved cells include part of the outer window, so closing in the other order would put those
// stale cells back on the screen.
TEST(TextWindows, ClosingASavingWindowRestoresTheCellsAndAPlainOneLeavesBlanks) {
  struct Case {
    const char* what;
    bool save;
  } cases[] = {{"saving", true}, {"not saving", false}};
  for (const Case& c : cases) {
    ScreenRig rig;
    ScreenRig::FillPattern();
    const std::vector<uint8_t> before = ScreenRig::Cells();
    Window outer = OpenWindow(10, 5, 30, 8, 0x1F, c.save);
    DrawWindowFrame(*outer, 0x5F);
    WriteText(*outer, "inside", 0x30);
    // A second saving window over the first and beyond it, closed first.
    Window inner = OpenWindow(30, 9, 20, 6, 0x4F, true);
    WriteText(*inner, "on top", 0x4F);
    CloseWindow(inner);
    // Drawing the frame moved the cursor to window column 1, row 1, so the text starts at screen
    // column 11, row 6.
    EXPECT_EQ(ScreenRig::Row(6, 11, 16), "inside") << c.what;
    CloseWindow(outer);
    EXPECT_FALSE(outer) << c.what;
    const std::vector<uint8_t> after = ScreenRig::Cells();
    for (int row = 0; row < kScreenRows; ++row) {
      for (int col = 0; col < kScreenColumns; ++col) {
        const size_t at = size_t(row * 160 + col * 2);
        const bool covered = col >= 10 && col < 40 && row >= 5 && row < 13;
        // Cells outside the outer window must match in both cases, because the inner window saved
        // whatever it covered there.
        if (c.save || !covered) {
          ASSERT_EQ(after[at], before[at]) << c.what << " char at " << col << "," << row;
          ASSERT_EQ(after[at + 1], before[at + 1]) << c.what << " attribute at " << col << "," << row;
        } else {
          ASSERT_EQ(after[at], ' ') << c.what << " at " << col << "," << row;
          ASSERT_EQ(after[at + 1], 0x07) << c.what << " at " << col << "," << row;
        }
      }
    }
    EXPECT_EQ(SaveUnderBytes(), 0u) << c.what;
  }
}

TEST(TextWindows, TextIsCutAtTheRightColumnFrameIncluded) {
  ScreenRig rig;
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += char('0' + i % 10);
  Window w = OpenWindow(0, 3, 80, 2, 0x07, false);
  SetCursor(*w, 10, 0);
  WriteText(*w, hundred, 0x1E);
  EXPECT_EQ(ScreenRig::Row(3, 10, 79), hundred.substr(0, 70));
  EXPECT_EQ(ScreenRig::Attr(79, 3), 0x1E);
  EXPECT_EQ(ScreenRig::Row(4), std::string(80, ' '));  // nothing wraps
  // The cursor stands beyond the right column: further text is dropped.
  WriteText(*w, "more", 0x1E);
  EXPECT_EQ(ScreenRig::Row(4), std::string(80, ' '));

  // A framed window: the text runs over the right frame column and stops there;
  // a NUL ends it.
  Window f = OpenWindow(20, 10, 12, 3, 0x30, false);
  DrawWindowFrame(*f, 0x5F);
  WriteText(*f, std::string("abcdefghijklmnop"), 0x30);
  // The window spans columns 20 to 31 and its text starts at 21, so eleven characters, a to k,
  // fit, and the k overwrites the right frame column.
  EXPECT_EQ(ScreenRig::Row(11, 20, 32), " abcdefghijk ");
  EXPECT_EQ(ScreenRig::Attr(31, 11), 0x30);
  SetCursor(*f, 1, 1);
  // The explicit length 5 keeps the NUL and the zz in the string. Built from the literal alone it
  // would end at xy, and the test could not show that WriteText stops at a NUL. The c and d of the
  // earlier text stay.
  WriteText(*f, std::string("xy\0zz", 5), 0x30);
  EXPECT_EQ(ScreenRig::Row(11, 21, 24), "xycd");
}

TEST(TextWindows, NewLineScrollsOnlyTheInnerAreaOfAFrame) {
  ScreenRig rig;
  ScreenRig::FillPattern();
  const std::string above = ScreenRig::Row(4), below = ScreenRig::Row(10);
  Window w = OpenWindow(5, 5, 12, 5, 0x30, true);  // inner rows 6 to 8
  DrawWindowFrame(*w, 0x5F);
  // Row 0 is the frame row, so the first NewLine goes to inner row 1 without scrolling. The first
  // three lines fill rows 1 to 3, and the fourth NewLine scrolls "one" away to make room for
  // "four".
  SetCursor(*w, 0, 0);
  for (const char* line : {"one", "two", "three", "four"}) {
    NewLine(*w);
    EXPECT_EQ(CursorColumn(*w), 1);
    WriteText(*w, line, 0x31);
  }
  EXPECT_EQ(CursorRow(*w), 3);
  EXPECT_EQ(ScreenRig::Row(6, 6, 15), "two       ");
  EXPECT_EQ(ScreenRig::Row(7, 6, 15), "three     ");
  EXPECT_EQ(ScreenRig::Row(8, 6, 15), "four      ");
  NewLine(*w);
  EXPECT_EQ(ScreenRig::Row(8, 6, 15), std::string(10, ' '));
  EXPECT_EQ(ScreenRig::Attr(10, 8), 0x30);  // cleared in the window's attribute
  for (int row = 5; row <= 9; ++row) {
    EXPECT_EQ(ScreenRig::Attr(5, row), 0x5F) << row;
    EXPECT_EQ(ScreenRig::Attr(16, row), 0x5F) << row;
  }
  EXPECT_EQ(ScreenRig::Row(5, 5, 16), std::string(12, ' '));
  EXPECT_EQ(ScreenRig::Row(4), above);
  EXPECT_EQ(ScreenRig::Row(10), below);
  // Without a frame the whole window scrolls.
  Window plain = OpenWindow(40, 0, 10, 2, 0x07, false);
  WriteText(*plain, "a", 0x07);
  NewLine(*plain);
  WriteText(*plain, "b", 0x07);
  // The cursor is on the last of two rows, so this NewLine moves the b up to row 0 over the a.
  NewLine(*plain);
  EXPECT_EQ(ScreenRig::Row(0, 40, 41), "b ");
  EXPECT_EQ(CursorColumn(*plain), 0);
}

TEST(TextWindows, AttributesAndClearingKeepToTheirCells) {
  ScreenRig rig;
  Window w = OpenWindow(0, 0, 20, 4, 0x07, false);
  DrawWindowFrame(*w, 0x70);
  WriteText(*w, "hello world", 0x07);
  SetAttribute(*w, 1, 3, 5, 0x4F);
  EXPECT_EQ(ScreenRig::Row(1, 1, 11), "hello world");
  EXPECT_EQ(ScreenRig::Attr(2, 1), 0x07);
  EXPECT_EQ(ScreenRig::Attr(3, 1), 0x4F);
  EXPECT_EQ(ScreenRig::Attr(5, 1), 0x4F);
  EXPECT_EQ(ScreenRig::Attr(6, 1), 0x07);
  SetCursor(*w, 6, 1);
  // Clearing runs from column 6 through 18, the last inner column, and leaves the cursor on the
  // frame column 19.
  ClearToLineEnd(*w, 0x1F);
  EXPECT_EQ(ScreenRig::Row(1, 1, 18), "hello             ");
  EXPECT_EQ(ScreenRig::Attr(18, 1), 0x1F);
  EXPECT_EQ(ScreenRig::Attr(19, 1), 0x70);  // the frame stays
  EXPECT_EQ(CursorColumn(*w), 19);
  ClearWindow(0x2F, *w);
  EXPECT_EQ(ScreenRig::Attr(0, 0), 0x2F);
  EXPECT_EQ(ScreenRig::Attr(19, 3), 0x2F);
  EXPECT_EQ(ScreenRig::Char(1, 1), ' ');
}

TEST(TextWindows, TheScreenComesBackAfterACommandChangedModeCellsAndCursor) {
  ScreenRig rig;
  ScreenRig::FillPattern();
  Window w = OpenWindow(3, 7, 10, 1, 0x07, false);
  // The cursor's screen position is the window's corner plus the offset: column 3 + 4 = 7, row 7 +
  // 0 = 7.
  SetCursor(*w, 4, 0);
  PlaceCursor(*w);
  const std::vector<uint8_t> before = ScreenRig::Cells();
  ScreenImage image;
  SaveScreen(image);
  EXPECT_EQ(image.mode, 3);
  EXPECT_EQ(image.cursorRow, 7);
  EXPECT_EQ(image.cursorColumn, 7);
  // What a command may do: another mode, other cells, the cursor elsewhere.
  pc::Regs mode;
  // BIOS video function 00h sets the mode given in AL: 01h is 40-column text, and 03h further down
  // is 80-column text again.
  mode.ax = 0x0001;
  pc::Int(0x10, mode);
  ResetScreen();
  mode.ax = 0x0003;
  pc::Int(0x10, mode);
  EXPECT_NE(ScreenRig::Cells(), before);
  RestoreScreen(image);
  EXPECT_EQ(ScreenRig::Cells(), before);
  pc::Regs cursor;
  // Function 03h returns the cursor row in DH and the column in DL, so 0x0707 is row 7, column 7.
  cursor.ax = 0x0300;
  pc::Int(0x10, cursor);
  EXPECT_EQ(cursor.dx, 0x0707);
  ResetScreen();
  EXPECT_EQ(ScreenRig::Row(7), std::string(80, ' '));
  EXPECT_EQ(ScreenRig::Attr(40, 12), 0x07);
  EXPECT_EQ(ScreenRig::HardwareCursor(), 0);
}

TEST(TextWindows, TheStartModeChoosesTheSegmentAndAGraphicsModeComesBackAtTheEnd) {
  struct Case {
    const char* what;
    pc::Adapter adapter;
    int setBefore;  // a mode set before the editor starts, or -1
    bool colour;
    uint8_t modeWhileEditing, modeAfter;
  } cases[] = {
      {"colour text", pc::Adapter::Vga, -1, true, 3, 3},
      {"monochrome text", pc::Adapter::Hercules, -1, false, 7, 7},
      {"VGA in mode 07h", pc::Adapter::Vga, 7, false, 7, 7},
      {"a graphics mode", pc::Adapter::Vga, 0x12, true, 3, 0x12},
  };
  for (const Case& c : cases) {
    pc::MachineConfig config;
    config.adapter = c.adapter;
    ScreenRig rig(config);
    // InitScreen has to run after the mode change, because it reads the start mode and picks the
    // segment from it. The cases with -1 make no call here and rely on the rig's own setup.
    if (c.setBefore >= 0) {
      pc::Regs r;
      r.ax = uint16_t(c.setBefore);
      pc::Int(0x10, r);
      InitScreen();
    }
    const auto mode = [] {
      pc::Regs r;
      r.ax = 0x0F00;
      pc::Int(0x10, r);
      return r.al();
    };
    EXPECT_EQ(IsColour(), c.colour) << c.what;
    EXPECT_EQ(mode(), c.modeWhileEditing) << c.what;
    Window w = OpenWindow(0, 0, 5, 1, 0x70, false);
    WriteText(*w, "cells", 0x70);
    const uint16_t segment = c.colour ? 0xB800 : 0xB000;
    // The byte is read at a fixed segment and not through the rig, so text written to the wrong
    // segment would fail here.
    EXPECT_EQ(pc::Peek8(pc::FarPtr(segment, 0)), 'c') << c.what;
    EndScreen();
    // Only the graphics case changes mode here, from 03h back to 12h; the text modes were kept
    // from the start.
    EXPECT_EQ(mode(), c.modeAfter) << c.what;
  }
}

}  // namespace
}  // namespace hub::editor
