// A stand-in for the editor's screen in tests: answers prompts, the options
// dialog and the replace question from scripts, and records what the
// commands showed.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "editor/editor_front_end.h"

namespace hub::typist::testing {

class ScriptedFrontEnd : public EditorFrontEnd {
 public:
  struct PromptStep {
    std::string answer;     // typed over the field's text (accepted only)
    int key = kKeyEnter;    // Enter or another key that accepts, Esc refuses
  };
  struct OptionsStep {
    EditorOptions options;  // the rows as the user leaves them
    int code = kChoiceEnter;
  };

  // Installs itself as the front end; the previous one comes back at the end.
  ScriptedFrontEnd();
  ~ScriptedFrontEnd() override;

  std::deque<PromptStep> prompts;
  std::deque<OptionsStep> optionDialogs;
  std::deque<char> replaceKeys;  // a missing answer is 'Q'

  // What happened, in order.
  std::vector<std::string> messages;  // every status text; alerts too
  std::vector<std::string> prompted;  // the prompt texts asked
  int beeps = 0;                      // Beep and StatusAlert
  int redraws = 0;
  int lineDraws = 0;
  int statusDraws = 0;

  std::string LastMessage() const { return messages.empty() ? std::string() : messages.back(); }

  void StatusMessage(std::string_view text) override;
  void StatusAlert(std::string_view text) override;
  void Beep() override;
  void DrawCurrentLine() override;
  void RedrawWindow() override;
  void DrawStatusLine() override;
  PromptResult Prompt(std::string_view text, std::string& answer, int width) override;
  int OptionsDialog(EditorOptions& options) override;
  char ReplaceKey() override;

 private:
  EditorFrontEnd* previous_;
};

}  // namespace hub::typist::testing
