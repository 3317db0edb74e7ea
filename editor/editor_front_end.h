// The one interface through which the editing commands reach the screen,
// the prompts and the keys. The program's screen implements it; tests use a
// scripted stand-in (editor/testing/scripted_front_end.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/key_binding_table.h"

namespace hub::typist {

// Keys as the editor numbers them: ASCII codes, and 256 + scan code for an
// extended key.
constexpr int kKeyEnter = 0x0D;
constexpr int kKeyEsc = 0x1B;
constexpr int kKeyF1 = 256 + 0x3B;

// Codes that end the choice dialog.
constexpr int kChoiceEnter = 0x0D;
constexpr int kChoiceEsc = 0x1B;
constexpr int kChoiceLastRowClick = 0x100;

struct PromptResult {
  bool accepted = false;  // FALSE after Esc: the answer is unchanged
  int key = 0;            // the key that ended the prompt
};

class EditorFrontEnd {
 public:
  virtual ~EditorFrontEnd() = default;

  // The status line of the current window shows the text until the next
  // input event; StatusAlert beeps first.
  virtual void StatusMessage(std::string_view text) = 0;
  virtual void StatusAlert(std::string_view text) = 0;
  virtual void Beep() = 0;
  // The current line at the cursor's row; the whole window; the status line.
  virtual void DrawCurrentLine() = 0;
  virtual void RedrawWindow() = 0;
  virtual void DrawStatusLine() = 0;
  // A prompt box with a field of `width` characters holding `answer`.
  virtual PromptResult Prompt(std::string_view text, std::string& answer, int width) = 0;
  // The "Editor Options" choice dialog on the option bytes (one per row, the
  // last row Okay 0 or Cancel 1); the code that ended it.
  virtual int OptionsDialog(EditorOptions& options) = 0;
  // Shows "Replace (Yes,No,Quit,All)? " and answers one key: upper-cased,
  // a blank for an extended key.
  virtual char ReplaceKey() = 0;
};

// The front end of the run; set before any command runs.
void SetFrontEnd(EditorFrontEnd* frontEnd);
EditorFrontEnd& FrontEnd();

}  // namespace hub::typist
