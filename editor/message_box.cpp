/*
 * Shows a box with one line of text and a prompt, each centred, and returns after a key or button.
 * The keyboard is flushed first so that an earlier key press does not dismiss it.
 */
#include "editor/message_box.h"

#include <algorithm>

#include "editor/editor_attributes.h"
#include "editor/editor_input.h"
#include "editor/text_windows.h"

namespace hub::editor {
namespace {

constexpr std::string_view kContinue = "Press any key to continue";
// The longest text whose box still fits the screen.
constexpr size_t kTextMax = 72;

}  // namespace

void MessageBox(std::string_view text) {
  FlushKeyboard();
  text = text.substr(0, std::min(text.size(), kTextMax));
  const int length = int(text.size());
  // The longer of text and prompt sets the width: 72 characters give 76.
  const int width = std::max<int>(length, int(kContinue.size())) + 4;
  Window w = OpenWindow((kScreenColumns - width) / 2 - 2, 8, width, 5, EditorAttribute(kBoxText), true);
  DrawWindowFrame(*w, EditorAttribute(kBoxFrame));
  SetCursor(*w, (width - length) / 2, 2);
  WriteText(*w, text, EditorAttribute(kBoxText));
  SetCursor(*w, (width - int(kContinue.size())) / 2, 4);
  WriteText(*w, kContinue, EditorAttribute(kBoxFrame));
  WaitKeyOrButton();
  CloseWindow(w);
}

}  // namespace hub::editor
