// The keyboard module's interrupt handlers: INT 23h (Ctrl-Break) and INT 05h
// (Print Screen) each only set one flag byte. They run in whichever program
// is current, so their gate bytes and flags live in the program's data area,
// right behind the driver interface's part of it (a program that uses the
// toolkit declares a data size that holds kInputHandlerAreaSize more bytes).
#pragma once
#include <cstdint>

#include "lib/driver_interface.h"
#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

constexpr uint16_t kInputHandlerAreaOffset = lib::kDriverInterfaceAreaOffset + lib::kDriverInterfaceAreaSize;
constexpr uint16_t kInputHandlerAreaSize = 16;

// The handlers' entry addresses; each call writes the gate bytes first.
FarPtr BreakHandler();
FarPtr PrintScreenHandler();

// The flags the handlers set, read and cleared by the main program.
bool BreakSeen();
void ClearBreakSeen();
bool PrintScreenRequested();
void ClearPrintScreenRequested();

}  // namespace hub::ui
