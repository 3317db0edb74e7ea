// The error file of the Find error command: <name>.err of the buffer that was
// current at the first jump, written by another program (a compiler) with
// entries "...(line)(column) ...: message", read on entry by entry.
#pragma once

namespace hub::typist {

// Jumps to the next entry's serial line and column and shows its message
// with a beep; false with "Error file could not be opened" or "No more
// errors".
bool FindError();
// The end of a run.
void CloseErrorFile();
bool ErrorFileOpen();

}  // namespace hub::typist
