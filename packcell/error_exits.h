// PACKCELL's ends with a message: the "ERROR: " lines with the DOS error
// line of their code, and the usage text.
#pragma once
#include <cstdint>
#include <string_view>

namespace hub::packcell {

constexpr uint8_t kExitUsage = 130;

// The text and CR LF, then the DOS error line of code and the end with it.
[[noreturn]] void ErrorExit(std::string_view text, uint8_t code);

// The usage lines (the second for a missing fitter or a missing source) and
// the end with code 130.
enum class UsageMissing { Fitter, Source };
[[noreturn]] void UsageExit(UsageMissing missing);

}  // namespace hub::packcell
