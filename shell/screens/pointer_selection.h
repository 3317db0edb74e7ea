// Selection on the main screen: Enter at the pointer runs the choices of the
// button under it (or the screen's own), a hot key runs its button's main
// action; afterwards the screen switches or redraws, the local configuration
// is marked changed, and a design or vendor change (result 7) reloads the
// data file at its start-up screen.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::shell {

constexpr uint8_t kResultDesignChanged = 7;
constexpr uint16_t kReloadGapBytes = 1000;

// TRUE when the action's result was the Exit command's.
bool RunButtonAtPointer();
// The main action of a hot key's button; TRUE for the Exit command's result.
bool RunHotKeyButton(hub::pc::FarPtr button);

// Loads the data file in use again (design directory, else TEMPLATE) behind a
// 1000-byte gap of the stack heap, lays it out, applies the colour rows and
// shows its start-up screen.
void ReloadHubData();

// Puts the shell's commands into the interpreter: HotKey, ShowHotKeys and
// Exit, Configure, and a user button's Edit and Clear.
void PlugShellCommands();

}  // namespace hub::shell
