// Suspend to System (the command interpreter at the DOS prompt until EXIT)
// and Complex to Simple (a design copied into another and the outside
// hierarchy conversion UNNEST.EXE run on its schematic), both through the
// launcher's chain while the shell is swapped out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hub::shell {

// 2 when the interpreter ended with code 0, else 1 (also when its command
// does not fit the chain list).
uint8_t SuspendToSystem();
// The repeating dialog: 2 when the last conversion ended with code 0, 1 when
// it or a copy failed, 0 when nothing ran.
uint8_t ComplexToSimple();

// The command texts; false when a path does not fit (nothing is cut).
bool SuspendCommand(std::string& out);
bool ComplexToSimpleCommand(std::string& out, std::string_view source, std::string_view destination,
                            bool noDescend);
// One conversion with the names the dialog took: the copy, then the run.
uint8_t ConvertDesign(std::string_view source, std::string_view destination, bool noDescend, bool& endCommand);

}  // namespace hub::shell
