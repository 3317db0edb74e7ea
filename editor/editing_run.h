// The editing run: the file of the command line in a full-screen window, the
// command loop that turns each key or mouse event into one command (typed
// text, fixed keys, the menu's Alt letters, the key-binding slots), and the
// closing questions for every changed file.
#pragma once
#include <cstdint>
#include <string_view>

#include "editor/editor_input.h"
#include "editor/text_buffer.h"

namespace hub::typist {

// False after Continue or when no buffer could be made for the file.
bool EditingRun(std::string_view fileName, bool goToFirstError);

// The command (slot) a key code gives through the working table: a code below
// 20h is its own key byte, an extended key (256 + scan code) the scan code +
// 20h; the lowest slot holding it, else the fallbacks of F6, F9, F10, Ins and
// Alt-U; -1 for none.
int CommandForKey(uint16_t code);

// The Alt code of the menu word at column x of the menu line; 0 on a blank.
uint16_t MenuWordCode(int x);

// One event of the loop; false when the loop ends.
bool DispatchEvent(const editor::InputEvent& event);

// The closing question of one buffer: true when it is done with (written,
// or N), false when writing failed.
bool SaveBufferPrompt(TextBuffer* buffer);

// Ctrl-O W.
void TabWidthPrompts();

// The run's Continue flag (Alt-C).
bool ContinueChosen();

}  // namespace hub::typist
