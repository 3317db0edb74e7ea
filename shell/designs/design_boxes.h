// The boxes of the design commands: a centred message with OK, and a
// centred question with Continue (the right-hand button) and Cancel.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hub::shell {

void ShowDesignMessage(int16_t width, int16_t height, std::string_view line1, std::string_view line2 = {});
// TRUE for Continue (or OK, when okLabel is set), FALSE for Cancel.
bool AskContinue(int16_t width, int16_t height, std::string_view line1, std::string_view line2 = {},
                 bool okLabel = false);

// Each box's first line as it opens, for tests and traces; nothing until set.
using DesignBoxObserver = void (*)(std::string_view line1, std::string_view line2);
extern DesignBoxObserver DesignBoxHook;

}  // namespace hub::shell
