// The editor's windows: one framed window over the whole screen, or two of
// twelve rows one above the other, each showing a buffer; the window commands
// File, Split, Window and Next; and the mouse on a window's frame and text.
#pragma once
#include <cstdint>

#include "editor/text_buffer.h"
#include "editor/text_windows.h"

namespace hub::typist {

// Window k (1 or 2): its buffer, top screen row and height.
TextBuffer* WindowBuffer(int k);
void SetWindowBuffer(int k, TextBuffer* buffer);
int WindowTop(int k);
int WindowHeight(int k);
// The screen window of the current window (null before the first is open).
editor::TextWindow* CurrentTextWindow();

// The current window becomes k, with its buffer selected and redrawn.
void SwitchToWindow(int k);
// File (k = the current window) and Split with one window (k = 2): asks for
// a name and shows its buffer in window k.
void OpenFileInWindow(int k);
// Back to one window showing the current window's buffer.
void OneWindow();
// One full-screen window, window 1 current; the screen windows are closed
// and opened anew.
void ResetToOneWindow();
// The next buffer of the list that is not internal, in the current window;
// with none the current buffer stays.
void NextBuffer();
// A press of the left button at column x, row y of the current window: the
// scroll arrows and status-line arrows (held: one line or column per poll)
// or the cursor placed in the text.
void MousePress(int32_t x, int32_t y);
// Closes the screen windows (the end of a run).
void CloseEditorWindows();

}  // namespace hub::typist
