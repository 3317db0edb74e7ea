/*
 * Keeps two window slots, each pairing a text buffer with a framed screen window. The commands
 * first change the slots and then call SwitchToWindow, which takes the row count and the buffer
 * from the slot, so a slot must be filled before the switch. The current window, the window count
 * and the scroll position live in the shared view state. A press on a scroll area keeps polling
 * the mouse inside MousePress, so the call lasts while the button is held or, on the status line,
 * until the scroll range ends.
 */
#include "editor/editor_windows.h"

#include <string>

#include "editor/editor_attributes.h"
#include "editor/editor_display.h"
#include "editor/editor_front_end.h"
#include "editor/editor_input.h"
#include "editor/message_box.h"
#include "editor/view_state.h"

namespace hub::typist {
namespace {

constexpr int kFileNameField = 64;
// Two windows take rows 0 to 11 and 13 to 24, so row 12 belongs to neither.
constexpr int kHalfHeight = 12;
constexpr int kSecondTop = 13;
constexpr int32_t kRightFrame = 79;

struct EditorWindow {
  TextBuffer* buffer = nullptr;
  int top = 0;
  int height = editor::kScreenRows;
  editor::Window window;
};

EditorWindow gWindows[2];

// Window numbers start at 1; a value other than 2 means window 1, so the index stays in range.
EditorWindow& At(int k) { return gWindows[k == 2 ? 1 : 0]; }

void Open(EditorWindow& w, int top, int height) {
  w.top = top;
  w.height = height;
  w.window = editor::OpenWindow(0, top, editor::kScreenColumns, height, editor::EditorAttribute(editor::kEditText),
                                false);
  editor::DrawWindowFrame(*w.window, editor::EditorAttribute(editor::kEditFrame));
}

bool LeftHeld() {
  uint8_t column = 0, row = 0, buttons = 0;
  editor::ReadMouse(&column, &row, &buttons);
  return (buttons & editor::kButtonLeft) != 0;
}

}  // namespace

TextBuffer* WindowBuffer(int k) { return At(k).buffer; }
void SetWindowBuffer(int k, TextBuffer* buffer) { At(k).buffer = buffer; }
int WindowTop(int k) { return At(k).top; }
int WindowHeight(int k) { return At(k).height; }

editor::TextWindow* CurrentTextWindow() { return At(View().currentWindow).window.get(); }

void SwitchToWindow(int k) {
  View().currentWindow = k;
  // The frame takes the top and bottom rows: a height of 12 leaves 10 text rows. This is set
  // before SelectBuffer so that the new window's size is already in place.
  View().textRows = At(k).height - 2;
  SelectBuffer(At(k).buffer, true);
}

void OpenFileInWindow(int k) {
  KeepCursorInBuffer();
  std::string name;
  if (!FrontEnd().Prompt("File name? ", name, kFileNameField).accepted) return;
  TextBuffer* b = FindOrCreateBuffer(name, true);
  // Nothing has been closed or reassigned yet, so a failure here, like a cancelled prompt, leaves
  // the windows as they were.
  if (!b) {
    editor::MessageBox("No more file handles");
    return;
  }
  // A split replaces the full-height window with two halves. Window 2 first shares window 1's
  // buffer, so both slots hold one while window 1 is selected; the new buffer then goes into
  // window 2 below.
  if (k == 2 && View().windowCount == 1) {
    editor::ClearWindow(editor::kNormalAttribute, *At(1).window);
    editor::CloseWindow(At(1).window);
    Open(At(1), 0, kHalfHeight);
    Open(At(2), kSecondTop, kHalfHeight);
    At(2).buffer = At(1).buffer;
    SetWindowCount(2);
    SwitchToWindow(1);
  }
  At(k).buffer = b;
  SwitchToWindow(k);
}

void OneWindow() {
  // Must come before the reset, which clears window 2's buffer.
  if (View().currentWindow == 2) At(1).buffer = At(2).buffer;
  ResetToOneWindow();
  SwitchToWindow(1);
}

void ResetToOneWindow() {
  editor::CloseWindow(At(1).window);
  editor::CloseWindow(At(2).window);
  At(2).buffer = nullptr;
  Open(At(1), 0, editor::kScreenRows);
  SetWindowCount(1);
  View().currentWindow = 1;
}

void NextBuffer() {
  TextBuffer* current = CurrentBuffer();
  TextBuffer* b = current;
  // At most one round of the list: with only internal buffers besides the
  // current one, it stays.
  for (TextBuffer* n = BufferListHead(); n; n = n->nextBuffer) {
    // Steps on and wraps at the end, while n only counts the steps. In a list A, %x, B with A
    // current, the first step lands on %x and is passed over, the second stops at B.
    b = b && b->nextBuffer ? b->nextBuffer : BufferListHead();
    if (b && b->name[0] != '%') break;
  }
  if (!b || b->name[0] == '%') b = current;
  if (!b) return;
  At(View().currentWindow).buffer = b;
  SwitchToWindow(View().currentWindow);
}

void MousePress(int32_t x, int32_t y) {
  ViewState& v = View();
  TextBuffer* b = CurrentBuffer();
  const int32_t statusRow = v.textRows + 1;
  if (!b) return;
  if (x == kRightFrame && y >= 1 && y <= v.textRows) {
    // The press moves the cursor to the top or bottom text row, and holding then scrolls from
    // there. With 10 text rows statusRow is 11 and the half is 5: rows 1 to 5 go up, 6 to 10 down.
    if (y <= statusRow / 2) {
      while (v.row > 1 && LineUp(b)) --v.row;
      RedrawWindow();
      while (LeftHeld()) {
        LineUp(b);
        RedrawWindow();
      }
    } else {
      while (v.row < v.textRows && CurrentLine(b) && LineDown(b)) ++v.row;
      RedrawWindow();
      while (LeftHeld()) {
        if (CurrentLine(b)) LineDown(b);
        RedrawWindow();
      }
    }
    RecomputePosition();
    return;
  }
  if (y == statusRow && x >= 1 && x <= kVisibleWidth) {
    const bool left = x < 40;
    // Starts as true so that even a short click moves one column before the button is read.
    bool held = true;
    while (held && (left ? v.firstVisibleColumn > 1 : v.firstVisibleColumn < kMaxFirstVisibleColumn)) {
      v.firstVisibleColumn += left ? -1 : 1;
      RedrawWindow();
      held = LeftHeld();
    }
    // The cursor goes to the edge on the side scrolled towards, which keeps it in the visible
    // part.
    v.column = left ? v.firstVisibleColumn : v.firstVisibleColumn + kVisibleWidth - 1;
    v.desiredColumn = v.column;
    RecomputePosition();
    return;
  }
  if (y < statusRow) MouseInText(x, y);
}

void CloseEditorWindows() {
  editor::CloseWindow(At(1).window);
  editor::CloseWindow(At(2).window);
  At(1).buffer = At(2).buffer = nullptr;
}

}  // namespace hub::typist
