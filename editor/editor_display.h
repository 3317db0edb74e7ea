// How the editor shows its text: a line turned into cells (TAB expansion,
// the first visible column, the end-of-text mark, the marked text), the
// current line and the whole window drawn from them, the status line with
// its fields and the messages shown on it, and the hardware cursor.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "editor/text_buffer.h"
#include "editor/view_state.h"

namespace hub::typist {

// The menu line on the top frame row of every window.
inline constexpr char kMenuLine[] = " File  Split  Window  Next  Output  Dos  Help  Quit  Key  Continue  Exit";

// The character shown in column 1 of the row after the last line.
constexpr uint8_t kEndOfTextMark = 0xEA;

// Cells of display columns 1 to 128 (index 0 unused): the character in the
// low byte, the attribute in the high byte.
using LineCells = std::array<uint16_t, kMaxDisplayColumn + 1>;

// The cells of `line` (the end position when null), numbered `lineNumber`,
// with the active mark highlighted.
LineCells BuildLineCells(const TextLine* line, int32_t lineNumber);

// The current line on the cursor's row, when display is on and the row is in
// the window.
void DrawCurrentLine();
// The frame texts and, when display is on, every text row from the cursor's
// place; the cursor's row comes up when there are not enough lines above it.
void RedrawWindow();

// The whole status line: arrows, file name and the fields.
void DrawStatusLine();
// Mode, line and column; the column field moves right for line numbers of
// more than six digits.
void DrawStatusFields();
// A text on the status line until the next input event.
void StatusMessage(std::string_view text);
void StatusAlert(std::string_view text);
// True while the status line shows a message.
bool StatusShowsMessage();

// The hardware cursor on the text cursor.
void PlaceTextCursor();

}  // namespace hub::typist
