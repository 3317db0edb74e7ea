// The editing commands' interface to the screen, the prompts and the keys,
// implemented on the editor's windows, prompt box, choice dialog and input.
#pragma once
#include "editor/editor_front_end.h"

namespace hub::typist {

class ScreenFrontEnd : public EditorFrontEnd {
 public:
  void StatusMessage(std::string_view text) override;
  void StatusAlert(std::string_view text) override;
  void Beep() override;
  void DrawCurrentLine() override;
  void RedrawWindow() override;
  void DrawStatusLine() override;
  PromptResult Prompt(std::string_view text, std::string& answer, int width) override;
  int OptionsDialog(EditorOptions& options) override;
  char ReplaceKey() override;
};

// The description of the "Editor Options" dialog, one row per option byte.
extern const char kEditorOptionsDialog[];

}  // namespace hub::typist
