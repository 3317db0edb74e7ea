// The Dos command: a command line run through the command interpreter with
// the editor's screen saved around it.
#pragma once
#include <string_view>

namespace hub::editor {

// Asks for the command ("Dos command: ", 64 characters) and runs it, waiting
// for a key afterwards; Esc runs nothing.
void DosCommand();

// Runs COMSPEC (or \command.com without it) with "/C " and at most 125
// characters of the text. Its result is not examined; the screen is
// restored in every case.
void RunCommand(std::string_view text, bool wait);

}  // namespace hub::editor
