// DOS character I/O (INT 21h 01h, 02h, 06h-0Ch) and the input side of the CON
// device. As in DOS, the input functions read standard input (handle 0: the
// keyboard while it is CON, else the file or device it was redirected to)
// and the output functions write standard output (handle 1), so redirection
// captures them. An extended key reads as 00h and then its scan code.
//
// Ctrl-C checks, as DOS makes them: at 01h, 02h, 08h, 09h, 0Ah and 0Bh, at
// every other function while BREAK is on, and during cooked CON reads. A
// Ctrl-Break (INT 1Bh) or a ^C waiting at the keyboard is taken, "^C" CR LF
// written, and INT 23h called; a handler that returns with carry set ends
// the program (termination type 1), one that simply returns lets it go on.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/machine/regs.h"

namespace hub::pc::dos {

// A read of the CON device through a handle: DOS's cooked line input with
// echo; the line typed, then CR LF, handed out across as many reads as the
// caller makes. 0 (end of file) for a line that starts with Ctrl-Z.
long ReadConsole(uint8_t* buf, size_t len);

// The check made at every INT 21h call while BREAK is on (functions 01h-0Ch
// check for themselves); the dispatcher calls it before the function.
void CheckBreakAtDosCall(Regs& r);
// The Ctrl-C check of console output through a handle.
void CheckConsoleBreak();

}  // namespace hub::pc::dos
