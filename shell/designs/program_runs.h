// One outside program run by the design commands through the launcher's
// chain (the command interpreter, the editor, the hierarchy conversion): the
// chain header and its one command, the swap, and the screen, the mouse and
// the design directory put back afterwards.
#pragma once
#include <cstdint>
#include <string_view>

namespace hub::shell {

// What the screen does around the run: closed and opened again (text-mode
// programs), or kept and its bottom 72 rows cleared (the chain's output box).
enum class ProgramScreen : uint8_t { kReopen, kKeepGraphics };

// The chain result, or kProgramRefused when the command does not fit the
// chain list whole (nothing runs then; the screen is left as it was).
// consoleLine, when given, is written with a line end once the screen is
// in text mode.
constexpr int kProgramRefused = -1;
int RunOneProgram(std::string_view callerId, std::string_view captureName, uint16_t captureMode,
                  std::string_view command, ProgramScreen screen, std::string_view consoleLine = {});

// "The program did not complete sucessfully" with the second line, in the
// message rectangle, with the View/Output button.
void ShowProgramFailure(std::string_view secondLine);

}  // namespace hub::shell
