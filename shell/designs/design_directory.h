// The current design and its directory: every design command ends in the
// design directory (DRELMPROJ + the design name) with its drive set.
#pragma once
#include <string>
#include <string_view>

namespace hub::shell {

// The current design's name, kept alike in the shell's settings and in the
// design and file lists.
std::string CurrentDesign();
void SetCurrentDesign(std::string_view name);

// Sets the project prefix's drive and changes to the project directory
// followed by the current design; false when it cannot be entered (or the
// path does not fit).
bool GoToDesign();
// The same, ending the program with "Unable to set default directory to
// current design" when the directory cannot be entered.
void GoToDesignOrExit();
// Sets the project prefix's drive and changes to the project directory.
bool GoToProject();
// TRUE when DRELMPROJ + name can be entered (the current directory is then
// that design's); a name that is no design name never can.
bool EnterDesign(std::string_view name);

}  // namespace hub::shell
