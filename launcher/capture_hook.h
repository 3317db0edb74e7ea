// Console capture while a chain runs: the capture file, the INT 21h hook
// that writes the chained programs' console output into it, the "Loading: "
// banners, and the four-line box of capture mode 2 drawn through the
// display driver's slots.
//
// The hook is a gate in DRELM's resident block; it runs in whichever program
// calls INT 21h and keeps all its state in that block and in the area.
#pragma once
#include <cstdint>
#include <string>

namespace hub::launcher {

constexpr uint16_t kCapturePassThrough = 1;
constexpr uint16_t kCaptureBox = 2;
constexpr unsigned kBoxColumns = 76;

// RedirectIO: takes the capture mode of the running chain, clears
// captureWriteError, creates (or empties) the capture file and remembers the
// current INT 21h vector. Returns 0 or the DOS error code.
uint16_t RedirectIO(uint16_t residentSegment);
// Points INT 21h at the capture hook.
void InstallCaptureHook(uint16_t residentSegment);
// UnRedirectIO: INT 21h back to the remembered vector, the capture file
// closed. Returns 0 or the DOS error code of the close.
uint16_t UnRedirectIO(uint16_t residentSegment);

// BoxMessage: in mode 2 draws the empty box; in every mode writes the banner
// for the program in the path buffer with the parameters of the command tail
// to the capture file.
void BoxMessage(uint16_t residentSegment);

// One captured character into the box of mode 2.
void BoxCharacter(uint16_t residentSegment, uint8_t c);

// Prints the redirection failure (three lines) and ends the current program
// with the DOS error code.
[[noreturn]] void FailRedirection(uint16_t error);

}  // namespace hub::launcher
