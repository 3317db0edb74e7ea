// The design modules' bodies in the action interpreter's INTERNAL table:
// Design_Window (the design manager), Suspend_to_DOS (Suspend to System),
// and the file window of File_Window, Edit_File and Tool_File (Edit File on
// their wildcard slot).
#pragma once

namespace hub::shell {

// Module initialisation (once): the design modules and their INTERNAL entries.
void InitDesignInternalCommands();

}  // namespace hub::shell
