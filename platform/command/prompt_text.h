// The PROMPT text and its $ codes.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace hub::pc::command {

constexpr const char* kDefaultPrompt = "$P$G";

// What the prompt shows that needs DOS: 'P' drive and directory, 'N' drive,
// 'D' date, 'T' time, 'V' version. Asked for only when the prompt uses it.
using PromptFact = std::function<std::string(char code)>;

// Expands $P $N $D $T $V (through fact), $G > $L < $B | $Q = $$ $, $_ CR LF,
// $E escape, $H backspace; other $ codes give nothing.
std::string ExpandPrompt(std::string_view prompt, const PromptFact& fact);

}  // namespace hub::pc::command
