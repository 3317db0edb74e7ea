// Marks, blocks and the paste buffer: marking text, cut, copy, move and
// paste through the internal buffer "%PASTE", and exchanging the marked text
// with files.
#pragma once
#include <cstdint>

#include "editor/text_buffer.h"

namespace hub::typist {

inline constexpr char kPasteBufferName[] = "%PASTE";

// The run's paste buffer (made when first asked for).
TextBuffer* PasteBuffer();

void StartMark();
// "Mark text": starts a mark, or switches an active one off.
void MarkText();
void FixMarkEnd();
void ToggleMarkShown();
void MarkLine();
void MarkWord();

// False when it stopped with a message.
bool CutMarked();
void Paste();
bool CopyMarkedToPaste();
void CopyBlock();
void MoveBlock();
void ReadFileIntoText();
void WriteBlock();

}  // namespace hub::typist
