// The choice dialog: one row of choices per line, built from a description
// text of fields ended by ';': the number of rows, the width of the row
// texts, the number of choices per row, the window column where each
// choice's field begins, the title, then each row's text (a label, then the
// choice words at their columns). The values are one byte per row, the
// chosen choice's number from 0; by convention the last row holds Okay and
// Cancel.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hub::editor {

// What ended the dialog.
enum : uint16_t { kChoiceEnter = 0x0D, kChoiceEscape = 0x1B, kChoiceClick = 0x100 };

struct ChoiceDescription {
  int rows = 0;
  int width = 0;
  int columns = 0;
  std::vector<int> positions;  // columns + 1 entries, the last one the width
  std::string title;
  std::vector<std::string> rowTexts;
};

// False when the text does not describe a dialog (too few fields, a count or
// a position out of range).
bool ParseChoiceDescription(std::string_view text, ChoiceDescription* d);

// Edits the values (one per row; a value that names no choice of its row is
// shown unchosen and kept until a choice is made). Returns the ending code.
uint16_t ChoiceDialog(std::string_view description, std::span<uint8_t> values);

}  // namespace hub::editor
