// The text attributes of every drawing of the editor: one of two built-in
// tables, chosen by the adapter the screen found (colour or monochrome).
#pragma once
#include <cstdint>

namespace hub::editor {

constexpr int kAttributeCount = 24;

// The entries the editor reads.
enum AttributeIndex : int {
  kDialogText = 3,       // help text, choice and key dialogs
  kDialogSelection = 4,  // help selection, highlighted dialog row
  kDialogFrame = 5,      // help and dialog frame and title
  kEditText = 9,
  kMarkedText = 10,
  kEditFrame = 11,       // editor frame, menu line, status line, messages
  kBoxText = 15,         // message and prompt box text
  kBoxField = 16,        // input field of the prompt box
  kBoxFrame = 17,        // message and prompt box frame
};

// Copies the colour or the monochrome table into the working attributes.
void SelectAttributes(bool colour);
uint8_t EditorAttribute(int index);

}  // namespace hub::editor
