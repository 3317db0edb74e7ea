/*
 * Shows message and choice boxes that can lie on top of one another, and runs each until a button
 * closes it. A box takes a level, which opens a dialog scope, then stores its lines, draws itself,
 * creates its buttons and turns the pointer on before waiting in DialogKeyLoop. Leaving closes the
 * scope and repaints what lay beneath. The level records are shared with the redraw callbacks and
 * hold pointers to the texts, not copies, so the texts must stay valid while their box is open.
 */
#include "ui/alert_boxes.h"

#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/ui_colours.h"
#include "ui/scratch_text.h"

namespace hub::ui {
namespace {

constexpr size_t kTailMax = 63;
constexpr size_t kNameLineMax = 128;
constexpr uint16_t kEditorMaxScale = 20;

// Open boxes use the records from 1 up to level; level 0 means that no box is open.
struct ModuleState {
  int initCount = 0;
  uint16_t level = 0;
  AlertLevel levels[kAlertLevels + 1];
};
ModuleState gState;


std::string TextAt(FarPtr p, size_t max = 64) { return lib::IsNil(p) ? std::string() : pc::PeekString(p, max); }

// Each level's scope redraws that level's own box.
template <uint16_t L>
void RedrawLevel(bool erase) {
  DrawAlertLevel(L, erase);
}
// A scope's redraw callback receives only the erase flag, so each level gets its own function.
// Entry 0 is unused because levels start at 1.
constexpr void (*kLevelRedraw[kAlertLevels + 1])(bool) = {nullptr, RedrawLevel<1>, RedrawLevel<2>, RedrawLevel<3>,
                                                           RedrawLevel<4>, RedrawLevel<5>};

// A scope can be closed without LeaveAlertLevel, which leaves its record behind. With recorded
// scopes 2 and 3 and ScopeLevel back at 2, the level drops from 2 to 1.
void DropClosedLevels() {
  while (gState.level > 0 && gState.levels[gState.level].scope > ScopeLevel) --gState.level;
}

void DrawCountedAt(FarPtr text, int x, int y) { slots::DrawCountedText(text, x, y); }

void DrawNameLine(std::string_view text, int x, int y) {
  ScratchText line(text);
  DrawCountedAt(line.ptr(), x, y);
}


// The editor on a file: graphics closed and the keyboard's hooks taken down
// around the run, then everything redrawn; the box stays open.
void RunEditor(std::string_view file) {
  // The steps around the run mirror each other: graphics close and the hooks come off first, then
  // the hooks return and graphics open again. The scratch blocks are locals of this function, so
  // they outlast the DosExec call that reads them.
  slots::Call(lib::DriverSlot::CloseGraphics);
  std::string tail = std::string(file.substr(0, kTailMax)) + " " + TextAt(EditorOptionText);
  if (tail.size() > kTailMax) tail.resize(kTailMax);
  UnhookKeyboard();
  pc::Scratch path(66);
  pc::Scratch::PutString(path, TextAt(EditorProgramName));
  pc::Scratch command(tail.size() + 2);
  // A DOS command tail is a length byte, the text and a CR, and the length does not count the CR;
  // hence the two bytes beyond the text.
  command.host()[0] = uint8_t(tail.size());
  std::copy(tail.begin(), tail.end(), command.host() + 1);
  command.host()[tail.size() + 1] = 0x0D;
  pc::Scratch fcb(16);
  std::fill(fcb.host(), fcb.host() + 16, 0);
  // The DOS parameter block holds the environment segment at 0, the command tail's pointer at 2
  // and two FCB pointers at 6 and 10. Both of the latter share one zeroed block, as no file names
  // are passed that way.
  pc::Scratch block(14);
  pc::Poke16(block.ptr(), 0);  // the program's own environment
  pc::PokeFar(block.ptr() + 2, command.ptr());
  pc::PokeFar(block.ptr() + 6, fcb.ptr());
  pc::PokeFar(block.ptr() + 10, fcb.ptr());
  pc::DosExec(path.ptr(), block.ptr());
  HookInputHandlers();
  slots::OpenGraphics(kEditorMaxScale);
  RedrawAllObjects(false);
}

void View(std::string_view file) {
  // Both a nil pointer and a zero byte count as no editor. The message then opens as a further box
  // over the one whose button was pressed, and so takes a level of its own.
  if (!lib::IsNil(EditorFound) && pc::Peek8(EditorFound) != 0) {
    RunEditor(file);
    return;
  }
  ScratchText text("Editor .EXE was not found");
  ShowMessageWithName(0, 0, 520, 78, text.ptr(), TextAt(EditorProgramName), 0);
}

FarPtr MakeButton(int x, int y, FarPtr label) {
  const FarPtr b = CreateButton(int16_t(x), int16_t(y), label);
  DrawUIObject(b);
  return b;
}

}  // namespace

void InitAlerts() {
  // Later calls only raise the count, so they do not wipe the records of boxes that are already
  // open.
  if (gState.initCount++ > 0) return;
  lib::InitDOSServices();
  InitKeyboard();
  InitUIColours();
  InitUIObjects();
  InitCheckBoxClass();
  InitButtonClass();
  for (AlertLevel& l : gState.levels) l = AlertLevel{};
  gState.level = 0;
}

uint16_t AlertLevelInUse() {
  DropClosedLevels();
  return gState.level;
}

// A level past the end is held to the last record, so the index stays inside the array.
AlertLevel& AlertLevelRecord(uint16_t level) { return gState.levels[std::min<uint16_t>(level, kAlertLevels)]; }

// Moves the box to the middle and keeps its size, less one where a side is odd. In a world of 639
// by 479 the centre is 320, 240, and a box from 0, 0 to 520, 78 becomes 60, 201 to 580, 279.
void CentreAlertBox(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  const int16_t cx = int16_t((PointerState.worldWidth + 1) / 2), cy = int16_t((PointerState.worldHeight + 1) / 2);
  int16_t half = int16_t((x2 - x1) / 2);
  x1 = int16_t(cx - half);
  x2 = int16_t(cx + half);
  half = int16_t((y2 - y1) / 2);
  y1 = int16_t(cy - half);
  y2 = int16_t(cy + half);
}

uint16_t EnterAlertLevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Records of closed scopes must go first, or they would count towards the limit.
  DropClosedLevels();
  if (gState.level >= kAlertLevels) {
    lib::WriteConsoleString("Too many nested message boxes -- at most 5 may be open\r\n");
    lib::ExitProgram(lib::kExitUiMemory);
  }
  const uint16_t level = ++gState.level;
  AlertLevel& l = gState.levels[level];
  l = AlertLevel{};
  // A corner at 0, 0 asks for centring, so x2 and y2 then act as width and height.
  if (x1 == 0 && y1 == 0) CentreAlertBox(x1, y1, x2, y2);
  l.x1 = x1;
  l.y1 = y1;
  l.x2 = x2;
  l.y2 = y2;
  OpenDialogScope(kLevelRedraw[level]);
  // Read after the scope is opened, so the record holds the box's own scope number, which
  // DropClosedLevels later compares.
  l.scope = ScopeLevel;
  PointerOff();
  return level;
}

void LeaveAlertLevel() {
  // Call only with a box open. The record is copied before the level is lowered because its
  // corners are still needed for the repaint.
  const AlertLevel l = gState.levels[gState.level];
  CloseDialogScope();
  --gState.level;
  const int16_t x2 = int16_t(l.x2 + 4), y2 = int16_t(l.y2 + 4);
  // The top scope repaints only its own box: a box that reached past the one
  // beneath it has everything repainted, so the dialog shows no hole.
  if (gState.level > 0) {
    const AlertLevel& b = gState.levels[gState.level];
    // The 4 added to the right and bottom matches the area that DrawAlertLevel erases. A box from
    // x 60 to 580 over one from 100 to 500 sticks out on the left and takes the full repaint.
    if (l.x1 < b.x1 || l.y1 < b.y1 || x2 > b.x2 + 4 || y2 > b.y2 + 4) {
      RedrawArea(l.x1, l.y1, x2, y2, true);
      return;
    }
  }
  RedrawTopScope(l.x1, l.y1, x2, y2, true);
}

// Gives up the record alone: no scope is closed and nothing is repainted.
void LowerAlertLevel() {
  if (gState.level > 0) --gState.level;
}

void DrawAlertLevel(uint16_t level, bool erase) {
  const AlertLevel& l = AlertLevelRecord(level);
  if (erase) slots::ClearRectangle(l.x1, l.y1, l.x2 + 4, l.y2 + 4);
  slots::SetColor(BoxFrameColour);
  DrawFrame(l.x1, l.y1, l.x2, l.y2);
  DrawFrame(int16_t(l.x1 + 1), int16_t(l.y1 + 1), int16_t(l.x2 - 1), int16_t(l.y2 - 1));
  slots::SetColor(TextColour);
  // Text starts 16 below the top edge and steps by 9. The loop leaves y one row past the last line
  // and the name lines add 9 before drawing, so a blank row separates the two groups.
  int y = l.y1 + 16;
  for (uint16_t i = 0; i < l.lineCount; ++i, y += 9) DrawCountedAt(l.lines[i], l.x1 + 16, y);
  // The help viewer's names are counted texts of at most 64 characters.
  if (!lib::IsNil(l.name2)) {
    DrawNameLine("Reference text within the Help file was not found", l.x1 + 16, y += 9);
    DrawCountedAt(l.name1, l.x1 + 32, y += 9);
    DrawCountedAt(l.name2, l.x1 + 32, y += 9);
  } else if (!lib::IsNil(l.name1)) {
    DrawNameLine("Help file was not found", l.x1 + 16, y += 9);
    DrawCountedAt(l.name1, l.x1 + 32, y += 9);
  }
}

bool AlertBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<const FarPtr> lines, FarPtr source,
              uint16_t flags) {
  const uint16_t level = EnterAlertLevel(x1, y1, x2, y2);
  AlertLevel& l = gState.levels[level];
  for (FarPtr line : lines) {
    // The first nil ends the list, and lines beyond kAlertLines are dropped.
    if (lib::IsNil(line) || l.lineCount == kAlertLines) break;
    l.lines[l.lineCount++] = line;
  }
  DrawAlertLevel(level, true);
  ScratchText okLabel("OK"), outputLabel("View/Output"), sourceLabel("View/Source");
  ScratchText recoverLabel("Recover incomplete commands");
  pc::Scratch checked(1);
  checked.host()[0] = 0;
  const FarPtr none = lib::kNilPtr;
  // Buttons are placed from the right edge in steps of 107, and a missing one leaves its place
  // empty.
  const FarPtr ok = MakeButton(l.x2 - 107, l.y2 - 37, okLabel.ptr());
  const FarPtr output = flags & kAlertViewOutput ? MakeButton(l.x2 - 214, l.y2 - 37, outputLabel.ptr()) : none;
  const FarPtr sourceButton =
      flags & kAlertViewSource ? MakeButton(l.x2 - 321, l.y2 - 37, sourceLabel.ptr()) : none;
  if (flags & kAlertRecoverCheckBox) {
    DrawUIObject(CreateCheckBox(int16_t(l.x1 + 16), int16_t(l.y2 - 26), recoverLabel.ptr(), checked.ptr(),
                                lib::kNilPtr, 0));
  }
  PointerOn();
  for (;;) {
    const FarPtr chosen = DialogKeyLoop();
    // A button that was left out is nil as well, so without this test an empty choice would match
    // it.
    if (lib::IsNil(chosen)) continue;
    if (chosen == ok) break;
    if (chosen == output) View(TextAt(ViewOutputFile));
    if (chosen == sourceButton) {
      // The source name is a counted text: its first byte is the length and the characters follow.
      // A nil source gives an empty name.
      std::string file(lib::IsNil(source) ? 0 : pc::Peek8(source), '\0');
      if (!file.empty()) pc::CopyFromReal(file.data(), source + 1, file.size());
      View(file);
    }
  }
  // The byte stays 0 when no check box was asked for, so the result is then false.
  const bool result = checked.host()[0] != 0;
  LeaveAlertLevel();
  return result;
}

bool ShowMessage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FarPtr text, uint16_t flags) {
  const FarPtr lines[1] = {text};
  return AlertBox(x1, y1, x2, y2, lines, lib::kNilPtr, flags);
}

bool ShowMessageWithSource(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FarPtr text, FarPtr source,
                           uint16_t flags) {
  const FarPtr lines[1] = {text};
  return AlertBox(x1, y1, x2, y2, lines, source, flags);
}

bool ShowMessageWithName(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FarPtr text, std::string_view name,
                         uint16_t flags) {
  // The cut comes after the two blanks are added, so at most 126 characters of the name are shown.
  // The scratch line lives until AlertBox returns, as the box draws from it.
  ScratchText line(std::string("  ").append(name).substr(0, kNameLineMax));
  const FarPtr lines[2] = {text, line.ptr()};
  return AlertBox(x1, y1, x2, y2, lines, lib::kNilPtr, flags);
}

bool ShowMessageWithTwoNames(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FarPtr text, std::string_view name1,
                             std::string_view name2, uint16_t flags) {
  ScratchText line1(std::string("  ").append(name1).substr(0, kNameLineMax));
  ScratchText line2(std::string("  ").append(name2).substr(0, kNameLineMax));
  const FarPtr lines[3] = {text, line1.ptr(), line2.ptr()};
  return AlertBox(x1, y1, x2, y2, lines, lib::kNilPtr, flags);
}

// Returns 0, 1 or 2 for button1, button2 or button3. At least one button must be given, since
// nothing else ends the loop.
uint16_t AskChoice(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FarPtr button1, FarPtr button2, FarPtr button3,
                   FarPtr line1, FarPtr line2, FarPtr line3) {
  const uint16_t level = EnterAlertLevel(x1, y1, x2, y2);
  AlertLevel& l = gState.levels[level];
  for (FarPtr line : {line1, line2, line3}) {
    // A nil line hides those after it: with line2 nil, line3 is not shown.
    if (lib::IsNil(line)) break;
    l.lines[l.lineCount++] = line;
  }
  DrawAlertLevel(level, true);
  const FarPtr none = lib::kNilPtr;
  const FarPtr b1 = lib::IsNil(button1) ? none : MakeButton(l.x2 - 107, l.y2 - 37, button1);
  const FarPtr b2 = lib::IsNil(button2) ? none : MakeButton(l.x2 - 214, l.y2 - 37, button2);
  const FarPtr b3 = lib::IsNil(button3) ? none : MakeButton(l.x2 - 321, l.y2 - 37, button3);
  PointerOn();
  uint16_t result = 0;
  for (;;) {
    const FarPtr chosen = DialogKeyLoop();
    if (lib::IsNil(chosen)) continue;
    if (chosen == b1) break;
    if (chosen == b2) {
      result = 1;
      break;
    }
    if (chosen == b3) {
      result = 2;
      break;
    }
  }
  LeaveAlertLevel();
  return result;
}

}  // namespace hub::ui
