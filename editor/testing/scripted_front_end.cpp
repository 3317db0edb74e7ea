/*
 * Replaces the user with queues of prepared answers and keeps counts and texts of what commands
 * showed. Each question takes one answer from the front of its queue, and an empty queue gives a
 * refusal or quit, so a command never waits. Instances nest: each remembers the one before it, so
 * they must be destroyed in reverse order.
 */
#include "editor/testing/scripted_front_end.h"

namespace hub::typist::testing {
namespace {
// Only scripted front ends are recorded here. The outermost one therefore leaves null behind, even
// if another kind was installed before it.
EditorFrontEnd* gInstalled = nullptr;
}  // namespace

ScriptedFrontEnd::ScriptedFrontEnd() : previous_(gInstalled) {
  gInstalled = this;
  SetFrontEnd(this);
}

ScriptedFrontEnd::~ScriptedFrontEnd() {
  gInstalled = previous_;
  SetFrontEnd(previous_);
}

void ScriptedFrontEnd::StatusMessage(std::string_view text) { messages.emplace_back(text); }

void ScriptedFrontEnd::StatusAlert(std::string_view text) {
  ++beeps;
  messages.emplace_back(text);
}

void ScriptedFrontEnd::Beep() { ++beeps; }
void ScriptedFrontEnd::DrawCurrentLine() { ++lineDraws; }
void ScriptedFrontEnd::RedrawWindow() { ++redraws; }
void ScriptedFrontEnd::DrawStatusLine() { ++statusDraws; }

PromptResult ScriptedFrontEnd::Prompt(std::string_view text, std::string& answer, int width) {
  prompted.emplace_back(text);
  if (prompts.empty()) return {false, kKeyEsc};
  PromptStep step = prompts.front();
  prompts.pop_front();
  // A refusal uses up its step but leaves the caller's answer as it was.
  if (step.key == kKeyEsc) return {false, kKeyEsc};
  // The answer is cut to the field's width: hello in a field of 3 becomes hel.
  answer = step.answer.substr(0, size_t(width));
  return {true, step.key};
}

int ScriptedFrontEnd::OptionsDialog(EditorOptions& options) {
  if (optionDialogs.empty()) {
    options.dialogLastRow = 1;
    return kChoiceEsc;
  }
  OptionsStep step = optionDialogs.front();
  optionDialogs.pop_front();
  // The whole set of options is replaced, whatever the code says, so a scripted step must fill in
  // every option that matters.
  options = step.options;
  return step.code;
}

char ScriptedFrontEnd::ReplaceKey() {
  if (replaceKeys.empty()) return 'Q';
  const char key = replaceKeys.front();
  replaceKeys.pop_front();
  return key;
}

}  // namespace hub::typist::testing
