// The prompt box: a question and a one-line input field in a window over the
// editor, and the line input it uses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/text_windows.h"

namespace hub::editor {

// The answer of a prompt: its text and its size, the width of the field.
struct PromptAnswer {
  std::string text;
  size_t size = 0;
};

// Drops the keys typed ahead and asks; true when the answer was accepted,
// false after Esc (the answer then stays as it was).
bool Prompt(std::string_view prompt, PromptAnswer& answer);

// The field of answer.size cells at (column, row) of the window, in the
// attribute. Typing first replaces the offered text; a character typed into
// the field's last cell accepts at once.
bool LineInput(TextWindow& w, int column, int row, PromptAnswer& answer, uint8_t attribute);

// The key that ended the last prompt or line input (Enter, Esc, F1 ...).
uint16_t LastInputEnd();

}  // namespace hub::editor
