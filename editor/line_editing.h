// Cursor motion and line editing: typing, deleting, splitting and joining
// lines, indentation and shifts, word and page moves. Each command works on
// the current buffer and the cursor, and keeps the mark on the same text.
#pragma once
#include <cstdint>

namespace hub::typist {

constexpr int32_t kMaxTypedLine = 255;

void TypeCharacter(char c);
void Backspace();
void DeleteCharacter();
void DeleteWord();
void DeleteLine();
void DeleteToEndOfLine();

void SplitLine();
void JoinWithNextLine();
void CopyIndentation();
void InsertAbove();

bool CursorLeft();
bool CursorRight();
bool CursorUp();
bool CursorDown();
void WordLeft();
void WordRight();
void LineStart();
void LineEnd();
void PageUp();
void PageDown();
void TopOfText();
void BottomOfText();
// Prompts for a line number and goes to the line of that serial number.
void FindLine();
// From the top, down to the first line whose serial is `serial`, or to the
// end position; the cursor goes to the line's start.
void GoToSerialLine(uint32_t serial);

void ShiftLine(int delta);
void ShiftLineRight();
void ShiftLineLeft();
void ShiftPreviousLine();
void ShiftNextLine();
void MakeUpperCase();
void ToggleOverwrite();

// position := it, the column recomputed, the desired column with it; a
// following mark end moves along; the line is drawn.
void SetPosition(int32_t position);

// Moves the cursor by lines to `line` (up, or down at most to the end of the
// text) and sets the position, at most the line's length.
void GoToLinePosition(int32_t line, int32_t position);

// One step down that tells whether it moved: false when the current line was
// the last one memory allows (or there was none).
bool StepDown();

}  // namespace hub::typist
