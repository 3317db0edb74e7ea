/*
 * Runs a one-line edit field in a window and reports the key that ended it. Prompt drops waiting
 * keys, sizes and draws the window, hands its field to LineInput and closes the window again.
 * LineInput edits a copy of the answer and stores it only on acceptance. The ending key goes into
 * one variable shared by all inputs, so LastInputEnd has to be read before the next prompt.
 */
#include "editor/prompt.h"

#include <algorithm>

#include "editor/editor_attributes.h"
#include "editor/editor_input.h"

namespace hub::editor {
namespace {

constexpr size_t kOneLineMax = 70;
// Extended keys up to this code do not end the input.
constexpr uint16_t kLastInertExtended = 0x104;

uint16_t gLastEnd = 0;

void ShowField(TextWindow& w, int column, int row, const std::string& text, size_t size, uint8_t attribute) {
  std::string field = text;
  // Padding to the full field overwrites the cells left from a longer text, as after Backspace.
  field.resize(size, ' ');
  SetCursor(w, column, row);
  WriteText(w, field, attribute);
}

bool EndsInput(uint16_t key) {
  if (key == kKeyEnter) return true;
  if (key <= kLastInertExtended) return false;
  return key != kKeyUp && key != kKeyDown && key != kKeyPgUp && key != kKeyPgDn;
}

}  // namespace

bool LineInput(TextWindow& w, int column, int row, PromptAnswer& answer, uint8_t attribute) {
  const size_t size = answer.size;
  std::string text = answer.text.substr(0, std::min(answer.text.size(), size));
  size_t p = 0;
  // While first holds, a typed character clears the offered text. Left, Right and End drop it, but
  // Home, Ins, Backspace and Del do not: on "abc", Home then x gives "x", while End, Home, x gives
  // "xabc".
  bool insert = true, first = true;
  for (;;) {
    ShowField(w, column, row, text, size, attribute);
    SetCursor(w, column + int(p), row);
    PlaceCursor(w);
    const InputEvent e = GetInput(false);
    if (e.kind != EventKind::Key) continue;
    const uint16_t key = e.key;
    if (key == kKeyBackspace) {
      if (p > 0) text.erase(--p, 1);
    } else if (key == kKeyDel) {
      if (!text.empty() && p < text.size()) text.erase(p, 1);
    } else if (key == kKeyLeft) {
      if (p > 0) --p;
      first = false;
    } else if (key == kKeyRight) {
      if (p < text.size()) ++p;
      first = false;
    } else if (key == kKeyHome) {
      p = 0;
    } else if (key == kKeyEnd) {
      p = text.size();
      first = false;
    } else if (key == kKeyIns) {
      insert = !insert;
    } else if (key >= 0x20 && key <= 0xFE) {
      if (first) {
        text.clear();
        p = 0;
        first = false;
      }
      if (insert || p >= text.size()) {
        text.insert(p, 1, char(key));
        // Inserting into a full field pushes the last character out: x at the start of "abc" in 3
        // cells leaves "xab".
        if (text.size() > size) text.resize(size);
      } else {
        text[p] = char(key);
      }
      if (++p >= size) {
        gLastEnd = key;
        break;
      }
    } else if (key == kKeyEscape) {
      gLastEnd = key;
      return false;
    } else if (EndsInput(key)) {
      gLastEnd = key;
      break;
    }
  }
  answer.text = text;
  return true;
}

bool Prompt(std::string_view prompt, PromptAnswer& answer) {
  FlushKeyboard();
  const size_t n = answer.size;
  const bool oneLine = prompt.size() + n <= kOneLineMax;
  const int width = int(oneLine ? prompt.size() + n : std::max(prompt.size(), n));
  const int rows = oneLine ? 2 : 3;
  Window w = OpenWindow((kScreenColumns - width) / 2 - 3, 8, width + 4, rows + 3, EditorAttribute(kBoxText), true);
  DrawWindowFrame(*w, EditorAttribute(kBoxFrame));
  SetCursor(*w, 2, 2);
  WriteText(*w, prompt, EditorAttribute(kBoxText));
  // WriteText has just left the cursor behind the question, so the field starts there.
  const int column = oneLine ? CursorColumn(*w) : 2;
  const int row = oneLine ? 2 : 3;
  const bool accepted = LineInput(*w, column, row, answer, EditorAttribute(kBoxField));
  CloseWindow(w);
  return accepted;
}

uint16_t LastInputEnd() { return gLastEnd; }

}  // namespace hub::editor
