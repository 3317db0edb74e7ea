/*
 * Writes text straight into text-mode video memory and runs the input fields on top of it. One
 * shared state holds the buffer segment, column count, position, attribute and hot keys;
 * InitConsole fills it from the BIOS. Strings go through PutScreenChar cell by cell, and the
 * hardware cursor follows once at the end. Both field readers loop: show the field, read a key,
 * pass it to an editor, and stop when the editor ends the field or, for numbers, a hot key
 * matches.
 */
#include "vidsetup/console.h"

#include <cstdio>
#include <vector>

#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/regs.h"
#include "platform/runtime/dos_calls.h"

namespace hub::vidsetup {
namespace {

constexpr size_t kHotKeyLimit = 32;

struct HotKey {
  uint8_t key;
  int16_t value;
};

struct ConsoleState {
  int initialised = 0;
  uint16_t videoSegment = 0xB800;
  int columns = 80;
  int row = 0, column = 0;
  uint8_t attribute = kAttrNormal;
  std::vector<HotKey> hotKeys;
};
ConsoleState gState;

pc::Regs Video(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  pc::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.dx = dx;
  pc::Int(0x10, r);
  return r;
}

// BIOS function 02h takes the row in DH and the column in DL: row 3, column 10 gives DX = 030Ah.
void MoveHardwareCursor() {
  Video(0x0200, 0, uint16_t((gState.row << 8) | (gState.column & 0xFF)));
}

// A cell is two bytes, the character and then its attribute. With 80 columns, row 1, column 2 lies
// at offset 2 * (80 + 2) = 164.
void StoreCell(int row, int column, char c, uint8_t attribute) {
  const pc::FarPtr cell{gState.videoSegment, uint16_t(2 * (row * gState.columns + column))};
  pc::Poke8(cell, uint8_t(c));
  pc::Poke8(cell + 1, attribute);
}

// The first pair added for a key wins. The pointer leads into the vector, so it must be used
// before the hot keys are cleared or extended.
const HotKey* FindHotKey(uint8_t key) {
  for (const HotKey& h : gState.hotKeys)
    if (h.key == key) return &h;
  return nullptr;
}

// The field's characters, then reverse-video blanks up to its width, and the
// cursor at the edit position.
void ShowField(int row, int column, const std::string& text, int width, int position) {
  SetCursorAt(row, column);
  WriteConsoleText(text);
  const uint8_t saved = gState.attribute;
  gState.attribute = kAttrReverse;
  // These blanks also overwrite characters left from a longer text: "64" in a field of width 5
  // gets three.
  for (int i = int(text.size()); i < width; ++i) PutScreenChar(' ');
  gState.attribute = saved;
  SetCursorAt(row, column + position);
}

}  // namespace

void InitConsole() {
  // The count is 0 only on the first call, so later calls leave the position, attribute and hot
  // keys alone.
  if (gState.initialised++) return;
  const pc::Regs mode = Video(0x0F00);
  gState.videoSegment = mode.al() == 7 ? 0xB000 : 0xB800;
  if (pc::DosDesqviewPresent()) {
    pc::Regs shadow;
    shadow.ax = 0xFE00;
    // The query takes the assumed segment in ES and returns the one to use there, so the mode
    // check has to come first.
    shadow.es = gState.videoSegment;
    pc::Int(0x10, shadow);
    gState.videoSegment = shadow.es;
  }
  // A column count of 0 would put every row at offset 0, hence the fallback to 80.
  gState.columns = mode.ah() ? mode.ah() : 80;
  gState.row = gState.column = 0;
  gState.attribute = kAttrNormal;
  gState.hotKeys.clear();
}

int ConsoleColumns() { return gState.columns; }

void ClearScreen() {
  const pc::Regs mode = Video(0x0F00);
  // With only AL passed, AH is 0, which is the BIOS function that sets a mode.
  Video(mode.al());
  SetCursorAt(0, 0);
}

void SetCursorAt(int row, int column) {
  gState.row = row;
  gState.column = column;
  MoveHardwareCursor();
}

void SetTextAttribute(uint8_t attribute) { gState.attribute = attribute; }

void WriteConsoleText(std::string_view text) {
  for (char c : text) {
    if (c == '\0') break;
    PutScreenChar(c);
  }
  // PutScreenChar changes only the stored position, so the visible cursor is moved here, once per
  // text.
  MoveHardwareCursor();
}

void PutScreenChar(char c) {
  const uint8_t u = uint8_t(c);
  if (u >= 32) {
    StoreCell(gState.row, gState.column, c, gState.attribute);
    // Past the last column the text goes on in the next row. The bottom row does not scroll: the
    // position returns to its start and further text overwrites it.
    if (++gState.column >= gState.columns) {
      gState.column = 0;
      if (gState.row < kConsoleRows - 1) ++gState.row;
    }
  } else if (c == '\r') {
    gState.column = 0;
  } else if (c == '\n') {
    if (gState.row < kConsoleRows - 1) ++gState.row;
  } else if (c == '\b') {
    // At column 0 the position stays and that cell is blanked.
    if (gState.column > 0) --gState.column;
    StoreCell(gState.row, gState.column, ' ', gState.attribute);
  }
}

uint8_t ReadConsoleKey() {
  const uint8_t c = pc::DosReadRaw();
  // An extended key arrives as 0 followed by its scan code. Both bytes are read here, or the
  // second would pass for a key of its own.
  if (c == 0) {
    switch (pc::DosReadRaw()) {
      case 0x47: return kKeyHome;
      case 0x4F: return kKeyEnd;
      case 0x4D: return kKeyRight;
      case 0x4B: return kKeyLeft;
      case 0x48: return kKeyUp;
      case 0x50: return kKeyDown;
      default: return 0;
    }
  }
  // Hot keys are compared after this step, so a letter has to be registered as a capital.
  if (c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 'A');
  if (c == '\t') return ' ';
  return c;
}

void ConsoleBeep() { Video(0x0E07); }

void AddHotKey(uint8_t key, int16_t value) {
  if (gState.hotKeys.size() < kHotKeyLimit && value != 0) gState.hotKeys.push_back({key, value});
}

void ClearHotKeys() { gState.hotKeys.clear(); }

std::string ReadTextField(int row, int column, std::string_view prompt, int maxLength, const std::string& value) {
  SetCursorAt(row, column);
  WriteConsoleText(prompt);
  const int start = column + int(prompt.size());
  TextFieldEditor field(value, maxLength);
  for (;;) {
    ShowField(row, start, field.Text(), field.MaxLength(), field.Position());
    switch (field.Key(ReadConsoleKey())) {
      // The marker cannot be typed into the field, because the editor accepts only 20h to 7Eh.
      case FieldEnd::Cancelled: return std::string(1, kCancelledText);
      case FieldEnd::Done: return field.Text();
      case FieldEnd::Open: break;
    }
  }
}

void ReadNumberField(int row, int column, std::string_view prompt, int32_t& value, bool showValue) {
  SetCursorAt(row, column);
  WriteConsoleText(prompt);
  const int start = column + int(prompt.size());
  // The field shows the low 16 bits of value, so -1 would appear as 65535.
  NumberFieldEditor field(uint16_t(value), showValue);
  for (;;) {
    ShowField(row, start, field.Digits(), NumberFieldEditor::kDigits, field.Position());
    const uint8_t key = ReadConsoleKey();
    // Hot keys are looked up before the editor sees the key, so one registered on a digit or Enter
    // takes precedence over editing.
    if (const HotKey* hot = field.TakesHotKeys() ? FindHotKey(key) : nullptr) {
      value = hot->value;
      break;
    }
    const FieldEnd end = field.Key(key);
    if (end == FieldEnd::Cancelled) break;
    if (end == FieldEnd::Done) {
      if (field.HasNumber()) value = field.Number();
      break;
    }
  }
  // Each way out of the loop passes here, so hot keys serve one field and must be added again for
  // the next.
  ClearHotKeys();
}

std::string NumberText(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%5u", unsigned(value));
  return text;
}

// -32768 takes six characters, one more than the usual width, and still fits the buffer with its
// terminator.
std::string SignedNumberText(int16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%5d", int(value));
  return text;
}

}  // namespace hub::vidsetup
