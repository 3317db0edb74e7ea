// HUBMAIN's design modules in the shell: their start-up calls and the
// INTERNAL commands and maintenance switches they supply.
#pragma once

namespace hub::shell {

// Sets the start-up's hooks so that the design modules are initialised with
// the others, their commands are put into the INTERNAL table and the switches
// /V, /A and /M reach them. Called once, before the shell starts.
void PlugDesignCommands();

}  // namespace hub::shell
