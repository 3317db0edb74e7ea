/*
 * Ends the program after a console message, so callers need no path for a return. ErrorExit
 * reaches ExitProgram only when ExitOnError comes back, while UsageExit goes there directly with
 * its fixed code.
 */
#include "packcell/error_exits.h"

#include <string>

#include "lib/dos_services.h"

namespace hub::packcell {

void ErrorExit(std::string_view text, uint8_t code) {
  lib::WriteConsoleString(std::string(text) + "\r\n");
  lib::ExitOnError(code);
  lib::ExitProgram(code);  // code 0 shows nothing and ends as well
}

void UsageExit(UsageMissing missing) {
  lib::WriteConsoleString("usage: packcell <fitter> <source> [<switches>]\r\n");
  lib::WriteConsoleString(missing == UsageMissing::Fitter
                              ? "       switches depend on which fitter is chosen\r\n"
                              : "       switches = /Aarg /B /C /I /Larg /Marg /Parg /Q\r\n");
  lib::ExitProgram(kExitUsage);
}

}  // namespace hub::packcell
