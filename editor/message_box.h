// A message box over the editor that waits for a key or a mouse button.
#pragma once
#include <string_view>

namespace hub::editor {

// Drops the keys typed ahead, shows the text (at least 29 columns wide, wider
// for a text longer than 25 characters) and waits.
void MessageBox(std::string_view text);

}  // namespace hub::editor
